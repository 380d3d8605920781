// Version.h compiles on its own: included first. It is made by the build,
// so it is read here as a consumer reads it: numbers for #if, a string that
// says the same.
#include <KestHardwareTestUtils/Version.h>

#include <gtest/gtest.h>

#include <string>

#if !defined(KESTHARDWARETESTUTILS_VERSION_MAJOR) || !defined(KESTHARDWARETESTUTILS_VERSION_MINOR) ||        \
    !defined(KESTHARDWARETESTUTILS_VERSION_PATCH) || !defined(KESTHARDWARETESTUTILS_VERSION_STRING)
#error "Version.h must define the three numbers and the string"
#endif

// Usable in the preprocessor, where a consumer tests for a feature's release.
#if KESTHARDWARETESTUTILS_VERSION_MAJOR * 10000 + KESTHARDWARETESTUTILS_VERSION_MINOR * 100 +                \
        KESTHARDWARETESTUTILS_VERSION_PATCH <                                                                \
    200
#error "Version.h is older than the release that brought it"
#endif

TEST(PublicHeaders, VersionStringIsTheThreeNumbers)
{
    const std::string numbers = std::to_string(KESTHARDWARETESTUTILS_VERSION_MAJOR) + "." +
                                std::to_string(KESTHARDWARETESTUTILS_VERSION_MINOR) + "." +
                                std::to_string(KESTHARDWARETESTUTILS_VERSION_PATCH);
    EXPECT_EQ(std::string(KESTHARDWARETESTUTILS_VERSION_STRING), numbers);
}
