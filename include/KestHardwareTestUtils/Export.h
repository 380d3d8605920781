// Export mark of the test utilities library.
#ifndef KESTHARDWARETESTUTILS_EXPORT_H
#define KESTHARDWARETESTUTILS_EXPORT_H

#if defined(_WIN32)
#if defined(KEST_HWTU_BUILDING)
#define KEST_HWTU_API __declspec(dllexport)
#else
#define KEST_HWTU_API __declspec(dllimport)
#endif
#else
#define KEST_HWTU_API __attribute__((visibility("default")))
#endif

#endif // KESTHARDWARETESTUTILS_EXPORT_H
