// The other file's inline member of the same name, with another body: the
// linker would keep one of the two for both files.
namespace {
int scale(int x) { return 3 * x; }
}  // namespace

struct Shape {
  int area() {
    int sides[4] = {1, 2, 3, 4};
    int sum = 0;
    for (int s : sides) sum += scale(s);
    return sum;
  }
};

[[maybe_unused]] static int (Shape::*kept)() = &Shape::area;
