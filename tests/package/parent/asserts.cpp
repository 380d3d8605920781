// Built by the parent with no build type of its own: a build type forced by
// the library would bring NDEBUG with it, and the parent's asserts would be
// gone without a word.
#include <cassert>

#ifdef NDEBUG
#error "NDEBUG is defined in a parent that set no build type"
#endif

int main()
{
    return 0;
}
