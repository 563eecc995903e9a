// A stand-in for the code under test: a function with external linkage, and
// an inline member that differs from another file's of the same name.
struct Shape {
  int area() { return 4; }
};

int stand_in_for_the_module(int x) { return x + Shape().area(); }
