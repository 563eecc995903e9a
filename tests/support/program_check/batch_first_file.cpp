// A test file with two helpers of one name of its own: overloads it calls
// as it means to.
namespace {
int twice(int x) { return 2 * x; }
long twice(long x) { return 2 * x; }
}  // namespace

class Batch_FirstFile_Test {
 public:
  virtual ~Batch_FirstFile_Test() = default;
  virtual long TestBody();
};

long Batch_FirstFile_Test::TestBody() { return twice(1) + twice(2L); }
