// Another test file with a helper named as the first file's: compiled in one
// unit with it, a call to twice() may reach either file's helper.
static double twice(double x) { return 2 * x; }

class Batch_SecondFile_Test {
 public:
  virtual ~Batch_SecondFile_Test() = default;
  virtual double TestBody();
};

double Batch_SecondFile_Test::TestBody() { return twice(1.5); }
