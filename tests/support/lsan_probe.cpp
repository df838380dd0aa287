// Loses a block on purpose. Run in the sanitizer build by the test
// lsan_catches_a_leak: the leak checker must report it at exit, under the
// options and the suppressions the test script gives the headless tests. A
// leak checker that is off, or a suppression that also hides the program's
// own code, lets this test fail.
#include <cstdio>
#include <cstring>

namespace {

__attribute__((noinline)) char* LeakOnPurpose()
{
    char* block = new char[64];
    std::strcpy(block, "lost");
    return block;
}

} // namespace

// Kept in a global that is cleared again, so that nothing points at the block.
char* volatile g_block;

int main()
{
    g_block = LeakOnPurpose();
    std::printf("%s\n", g_block);
    g_block = nullptr;
    return 0;
}
