// Loads the test utilities library at run time and watches the initialisation
// objects of the portability declarations arrive and leave: one set for each
// of the library's two units of compilation, in declaration order on load and in
// exactly the reverse order on unload.
//
// This program links the three toolset libraries but not the test utilities
// library, so that loading it constructs only the library's own objects.
#include <KestHardware/Hardware.h>

#include <cstdio>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifndef KEST_HWTU_LIBRARY_PATH
#error "KEST_HWTU_LIBRARY_PATH must name the library file to load"
#endif

namespace {

struct Event {
    Port_InitKind kind;
    int constructed;
};

std::vector<Event>* g_events = nullptr;

void Record(Port_InitKind kind, int constructed)
{
    if (g_events != nullptr) g_events->push_back(Event{kind, constructed});
}

#if defined(_WIN32)
typedef HMODULE Handle;
Handle Load(const char* path)
{
    return LoadLibraryA(path);
}
bool Unload(Handle handle)
{
    return FreeLibrary(handle) != 0;
}
bool StillLoaded(const char* path)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(0, path, &module)) return false;
    FreeLibrary(module); // the look-up took a reference of its own
    return true;
}
const char* LastError()
{
    return "LoadLibraryA/FreeLibrary failed";
}
#else
typedef void* Handle;
Handle Load(const char* path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
bool Unload(Handle handle)
{
    return dlclose(handle) == 0;
}
bool StillLoaded(const char* path)
{
    void* again = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (again == nullptr) return false;
    dlclose(again);
    return true;
}
const char* LastError()
{
    const char* text = dlerror();
    return text != nullptr ? text : "(no dlerror text)";
}
#endif

// The order in which one source file's set is constructed.
const Port_InitKind kDeclarationOrder[] = {PORT_INIT_FILE, PORT_INIT_PATH_LIST, PORT_INIT_INST_TABLE,
                                           PORT_INIT_FACTORY, PORT_INIT_MSG_MAN};
const int kSourceFiles = 2;
const int kPerFile = sizeof kDeclarationOrder / sizeof kDeclarationOrder[0];

int g_failures = 0;

void Fail(const char* what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++g_failures;
}

void PrintEvents(const char* title, const std::vector<Event>& events)
{
    std::fprintf(stderr, "%s (%lu):\n", title, static_cast<unsigned long>(events.size()));
    for (const Event& e : events)
        std::fprintf(stderr, "  %s %s\n", e.constructed ? "constructed" : "destroyed",
                     Port_InitTrace::KindName(e.kind));
}

// `events` must be the expected objects, all constructed (or all destroyed),
// in `expected` order.
void CheckSequence(const char* title, const std::vector<Event>& events,
                   const std::vector<Port_InitKind>& expected, int constructed)
{
    bool ok = events.size() == expected.size();
    for (std::size_t i = 0; ok && i < events.size(); ++i)
        ok = events[i].kind == expected[i] && events[i].constructed == constructed;
    if (!ok) {
        Fail(title);
        PrintEvents("  observed", events);
    }
}

} // namespace

int main()
{
    // Referenced so that each toolset library stays a dependency of this
    // program and is loaded before the test utilities library arrives.
    KestHardware::Mhs keep_hardware;
    KestBase::BaseParser::ResetState();

    std::vector<Port_InitKind> load_order;
    for (int file = 0; file < kSourceFiles; ++file)
        load_order.insert(load_order.end(), kDeclarationOrder, kDeclarationOrder + kPerFile);
    const std::vector<Port_InitKind> unload_order(load_order.rbegin(), load_order.rend());

    int live_before[PORT_INIT_KIND_COUNT];
    for (int k = 0; k < PORT_INIT_KIND_COUNT; ++k)
        live_before[k] = Port_InitTrace::LiveCount(Port_InitKind(k));

    std::vector<Event> events;
    g_events = &events;
    Port_InitTrace::SetObserver(Record);

    const char* const path = KEST_HWTU_LIBRARY_PATH;
    Handle handle = Load(path);
    if (handle == nullptr) {
        std::fprintf(stderr, "FAIL: cannot load %s: %s\n", path, LastError());
        Port_InitTrace::SetObserver(nullptr);
        return 1;
    }
    CheckSequence(
        "loading constructs file, path list, instance table, factory, message manager, once per source file",
        events, load_order, 1);
    for (int k = 0; k < PORT_INIT_KIND_COUNT; ++k)
        if (Port_InitTrace::LiveCount(Port_InitKind(k)) != live_before[k] + kSourceFiles)
            Fail("the live count of a kind did not grow by one per source file");

    events.clear();
    if (!Unload(handle)) Fail("unloading reported an error");
    if (StillLoaded(path))
        Fail("the library is still mapped after unloading (look for STB_GNU_UNIQUE symbols)");
    CheckSequence("unloading destroys the ten objects in reverse order", events, unload_order, 0);
    for (int k = 0; k < PORT_INIT_KIND_COUNT; ++k)
        if (Port_InitTrace::LiveCount(Port_InitKind(k)) != live_before[k])
            Fail("the live count of a kind did not return to its value before loading");

    // This program's own objects leave after main; nothing may record them.
    Port_InitTrace::SetObserver(nullptr);
    g_events = nullptr;

    if (g_failures != 0) return 1;
    std::printf("load and unload: %d objects constructed and destroyed in order\n", kSourceFiles * kPerFile);
    return 0;
}
