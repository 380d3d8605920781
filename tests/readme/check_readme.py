"""Checks what the README promises against the project:

  check_readme.py --source DIR --build DIR --prefix DIR --version X.Y.Z --cmake CMAKE

- the version of its find_package line, and of the library file it names, is
  the project's;
- every file, folder and link it names exists (in the source tree, the build
  or an install of it), but for the few names that are only examples;
- every option it names is one kest-mhs --help lists, or one of the other
  programs' it shows;
- every environment or CMake variable it names is one the project uses;
- each `console` block's commands print what the block shows (standard
  output, then standard error);
- each `cmake` block configures in a scratch project beside an install of
  the build, and the tests it adds pass.
Prints one line per failure and exits 1 when there is any.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Names the README uses as examples of a reader's own, not of the project.
EXAMPLE_NAMES = {
    "board_test.cpp", "board.mhs", "golden/board.mhs", "golden/board.received.mhs", "board-before.mhs",
    "board-after.mhs", "shortfalls.json", "my_test.cpp", "third_party/KestHardwareTestUtils",
    "*.received.mhs", ".gitignore", "toolset", "FILE.kest-fmt.tmp",
}
# Options of the other programs the README shows (cmake, ctest, the benchmarks).
OTHER_OPTIONS = {
    "--preset", "--workflow", "--build", "--install", "--prefix", "--test-dir", "--output-on-failure",
    "-R", "-j", "--list", "--target", "--benchmark_min_time", "--benchmark_repetitions",
    "--benchmark_report_aggregates_only", "-Wall", "-Wextra", "-Wpedantic", "-Wnon-virtual-dtor",
    "-Werror", "-Wformat-nonliteral", "-rpath", "-DCMAKE_PREFIX_PATH", "-DCMAKE_CXX_STANDARD",
    "--cflags", "--libs", "--variable", "-std", "-o", "-Wl", "--dry-run",
}
# Variables of the system and of CMake itself.
SYSTEM_VARIABLES = {"LD_LIBRARY_PATH", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH", "MANPATH", "CMAKE_CXX_STANDARD"}

FENCE = re.compile(r"^```(\w*)\s*$")


def blocks(text):
    """(language, first line number, lines) of each fenced block."""
    found, language, start, lines = [], None, 0, []
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE.match(line)
        if match and language is None:
            language, start, lines = match.group(1), number, []
        elif line.strip() == "```" and language is not None:
            found.append((language, start, lines))
            language = None
        elif language is not None:
            lines.append(line)
    return found


def prose(text):
    """The README without its fenced blocks, where names stand in backticks."""
    out, inside = [], False
    for line in text.splitlines():
        if FENCE.match(line) or (inside and line.strip() == "```"):
            inside = not inside
            continue
        if not inside:
            out.append(line)
    return "\n".join(out)


class Checker:
    def __init__(self, args):
        self.args = args
        self.failures = []
        with open(os.path.join(args.source, "README.md"), encoding="utf-8") as handle:
            self.text = handle.read()
        self.project_text = self.project_sources()

    def fail(self, message):
        self.failures.append(message)

    def project_sources(self):
        """Every text file of the project but the README and the changelog."""
        parts = []
        for top in ("src", "include", "tools", "tests", "cmake", "services", "scripts", ".ci", "examples",
                    "fuzz", "bench", "CMakeLists.txt", "CMakePresets.json"):
            path = os.path.join(self.args.source, top)
            files = [path] if os.path.isfile(path) else [
                os.path.join(root, name) for root, _, names in os.walk(path) for name in names]
            for name in files:
                try:
                    with open(name, encoding="utf-8") as handle:
                        parts.append(handle.read())
                except (UnicodeDecodeError, OSError):
                    pass
        for root, _, names in os.walk(os.path.join(self.args.build, "include")):
            for name in names:
                with open(os.path.join(root, name), encoding="utf-8") as handle:
                    parts.append(handle.read())
        return "\n".join(parts)

    def check_versions(self):
        major, minor = self.args.version.split(".")[:2]
        wanted = f"{major}.{minor}" if major == "0" else major
        for found in re.findall(r"find_package\(KestHardwareTestUtils\s+([0-9.]+)", self.text):
            if found != wanted:
                self.fail(f"find_package asks for {found}, the project is {self.args.version}")
        for found in re.findall(r"libKestHardwareTestUtils\.so\.([0-9.]+)", self.text):
            if found != wanted:
                self.fail(f"the README names libKestHardwareTestUtils.so.{found}, the library is .so.{wanted}")
        if not re.search(r"find_package\(KestHardwareTestUtils\s+[0-9.]+", self.text):
            self.fail("no find_package line with a version")

    def exists(self, name):
        name = name.rstrip("/")
        if "/" not in name:
            # A file named alone: wherever it stands in the source tree.
            for base in (self.args.source, os.path.join(self.args.build, "include"), self.args.prefix):
                for root, folders, names in os.walk(base):
                    folders[:] = [f for f in folders if not f.startswith((".git", "build"))]
                    if name in names or name in folders:
                        return True
        if name.startswith("build/"):
            return os.path.exists(os.path.join(self.args.build, name[len("build/"):]))
        for base in (self.args.source, self.args.build, self.args.prefix):
            if os.path.exists(os.path.join(base, name)):
                return True
        return False

    def check_names(self):
        text = prose(self.text)
        for target in re.findall(r"\]\(([^)\s]+)\)", self.text):
            if not re.match(r"[a-z]+:", target) and not target.startswith("#") and not self.exists(target):
                self.fail(f"the link to {target} leads nowhere")
        for name in re.findall(r"`([^`\s]+)`", text):
            if name in EXAMPLE_NAMES:
                continue
            if re.fullmatch(r"[\w.\-]*(/[\w.\-]+)+/?|[\w\-]+\.(mhs|cpp|h|cmake|sh|md|json|pc|1|txt|py)", name) \
                    and not name.startswith(("-", "$", "/", "http")) and not self.exists(name):
                self.fail(f"the README names {name}, which does not exist")
        help_text = subprocess.run([self.args.tool, "--help"], capture_output=True, text=True).stdout
        tool_options = set(re.findall(r"(--[a-z][a-z-]*|-[a-zA-Z])\b", help_text))
        for token in re.findall(r"`([^`]+)`", text):
            match = re.match(r"-{1,2}[A-Za-z][\w-]*", token)
            # A compiler's -f, -W, -D and -I flags are the compiler's.
            if not match or match.group(0) in OTHER_OPTIONS or re.match(r"-[fWDI]\w", match.group(0)):
                continue
            name = match.group(0)
            if name.startswith("--"):
                # A long option may be cut short while it stays unambiguous.
                known = name in tool_options or len([o for o in tool_options if o.startswith(name)]) == 1
            else:
                known = name[:2] in tool_options  # -eTEXT: the letter and its argument
            if not known:
                self.fail(f"the README names the option {name}, which kest-mhs --help does not list")
        for name in re.findall(r"`([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)(?:=[^`]*)?`", text):
            if name not in SYSTEM_VARIABLES and name not in self.project_text:
                self.fail(f"the README names {name}, which the project never uses")

    def run_console(self, start, lines):
        """Runs each "$ " command of a console block from the source folder,
        the build's programs in place of ./build/bin."""
        commands, expected = [], None
        for line in lines:
            if line.startswith("$ "):
                commands.append([line[2:], []])
            elif commands:
                commands[-1][1].append(line)
            else:
                self.fail(f"README line {start}: a console block must start with a command")
                return
        bin_dir = os.path.join(self.args.build, "bin")
        for command, expected in commands:
            shell = command.replace("./build/bin/", bin_dir + "/")
            done = subprocess.run(["bash", "-c", shell], cwd=self.args.source, capture_output=True, text=True)
            got = (done.stdout + done.stderr).splitlines()
            if got != expected:
                self.fail(f"README line {start}: `{command}` prints\n  " + "\n  ".join(got) +
                          "\nwhere the README shows\n  " + "\n  ".join(expected))

    def scratch_project(self, folder, snippet):
        """A project around the snippet: the target it links, the example
        files its test reads, and the folders it adds."""
        os.makedirs(folder)
        with open(os.path.join(folder, "main.cpp"), "w") as handle:
            handle.write("int main() { return 0; }\n")
        for name in ("board.mhs", "subset.mhs"):
            shutil.copy(os.path.join(self.args.source, "examples", "system.mhs" if name == "board.mhs" else name),
                        os.path.join(folder, name))
        os.makedirs(os.path.join(folder, "third_party"))
        os.symlink(self.args.source, os.path.join(folder, "third_party", "KestHardwareTestUtils"))
        services = os.path.join(self.args.source, "services")
        os.makedirs(os.path.join(folder, "toolset"))
        with open(os.path.join(folder, "toolset", "CMakeLists.txt"), "w") as handle:
            for service in ("Port", "Base", "Hardware"):
                lower = service.lower()
                handle.write(f"add_library(Kest{service} SHARED {services}/{lower}/src/{service}.cpp)\n"
                             f"target_include_directories(Kest{service} PUBLIC {services}/{lower}/include)\n")
        with open(os.path.join(folder, "CMakeLists.txt"), "w") as handle:
            handle.write("cmake_minimum_required(VERSION 3.25)\nproject(ReadmeSnippet LANGUAGES CXX)\n"
                         "enable_testing()\nadd_executable(my_tests main.cpp)\nadd_executable(board_tests main.cpp)\n"
                         "include(GoogleTest)\n" + "\n".join(snippet) + "\n")

    def run_cmake(self, start, lines, scratch, repository):
        folder = os.path.join(scratch, f"snippet-{start}")
        self.scratch_project(folder, lines)
        build = os.path.join(folder, "build")
        configure = subprocess.run(
            [self.args.cmake, "-S", folder, "-B", build, f"-DCMAKE_PREFIX_PATH={self.args.prefix}",
             f"-DKEST_HWTU_REPOSITORY={repository}", "-DKEST_BUILD_TESTS=OFF"],
            capture_output=True, text=True)
        if configure.returncode != 0:
            self.fail(f"README line {start}: the cmake block does not configure:\n{configure.stderr[-2000:]}")
            return
        # The tests a snippet adds with the installed tool run as they are.
        if "add_test" in "\n".join(lines):
            test = subprocess.run([self.args.ctest, "--test-dir", build, "--output-on-failure"],
                                  capture_output=True, text=True)
            if test.returncode != 0:
                self.fail(f"README line {start}: the test the cmake block adds fails:\n{test.stdout[-2000:]}")

    def check_blocks(self):
        with tempfile.TemporaryDirectory(prefix="kest-readme-") as scratch:
            repository = os.path.join(scratch, "repository")
            subprocess.run(["git", "clone", "--quiet", self.args.source, repository], check=False)
            subprocess.run(["git", "-C", repository, "branch", "--quiet", "-f", "main", "HEAD"], check=False)
            for language, start, lines in blocks(self.text):
                if language == "console":
                    self.run_console(start, lines)
                elif language == "cmake":
                    self.run_cmake(start, lines, scratch, repository)
        if not any(language == "console" for language, _, _ in blocks(self.text)):
            self.fail("the README has no console block to check")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--source", "--build", "--prefix", "--version", "--cmake", "--ctest", "--tool"):
        parser.add_argument(option, required=True)
    checker = Checker(parser.parse_args())
    checker.check_versions()
    checker.check_names()
    checker.check_blocks()
    for failure in checker.failures:
        print(failure)
    print(f"{len(checker.failures)} failure(s)" if checker.failures else "the README holds")
    return 1 if checker.failures else 0


sys.exit(main())
