// What a test file that may share its folder's program defines: the classes
// the test macros make (Suite_Name_Test), and code of its own kept to
// itself.
namespace {
int twice(int x) { return 2 * x; }
}  // namespace

class Sharing_KeepsToItself_Test {
 public:
  virtual ~Sharing_KeepsToItself_Test() = default;
  virtual int TestBody();
};

int Sharing_KeepsToItself_Test::TestBody() { return twice(21); }

[[maybe_unused]] static Sharing_KeepsToItself_Test instance;
