// tzl_host: loads a generator plug-in, assigns its parameters, marks the
// ports the design uses and runs one request, printing the generator's
// messages. The exit status is the generation result (0 to 3; at least 1
// for any request whose run shows an error), or 64 for a usage error and 65
// for a plug-in that cannot be loaded. An HDL generation that ends not
// supported (2, or 3 for a sub-design) without any message gets one line on
// standard error that says so. It also lists the plug-ins installed beside
// it (--list) and prints its usage (--help).
//
// A parameter text that the plug-in does not take, or a port word it
// refuses, is answered with one line that names the first entry refused and
// why (exit status 1).
#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core_fileio_whole.h"

namespace {

const char *const USAGE =
    "usage: tzl_host [--hdl | --stub-files | --resources | --simlib] [--ports] [--parameters]\n"
    "                PLUGIN \"PARAMETER TEXT\" [PORT | PORT=GND | PORT=VCC]...\n"
    "       tzl_host --list\n"
    "       tzl_host --help\n"
    "  PLUGIN is a plug-in name found in the lib directory next to this program's\n"
    "  bin directory (e.g. tzl_lpm_compare), or a path to a plug-in file.\n"
    "  --ports and --parameters without any PORT print the lists and generate nothing.\n"
    "  --list prints the plug-ins of that lib directory with their version entries.\n"
    "  Generators that place device cells need the device family in the parameter\n"
    "  text, e.g. \"DEVICE_FAMILY=Korvel,WIDTH_EXP=8,WIDTH_MAN=23\".\n";

#ifdef TZL_HOST_LARGE_HEAP
// glibc's pad of a heap growth, which the large heap gives up on a failure.
const size_t PLAIN_TOP_PAD = size_t(128) << 10;

// An allocation that failed while the heap grows in large steps is tried
// again with growths of what is asked alone; a second failure is the
// generation's.
void plain_heap_on_failure()
{
    mallopt(M_TOP_PAD, static_cast<int>(PLAIN_TOP_PAD));
    std::set_new_handler(nullptr);
}

// A wide design is millions of small objects: grown a page at a time, the
// heap costs a page fault for every 4 KB the generation touches, which is a
// large part of the time of the widest units. The heap is grown in large
// steps instead (a gigabyte, or a sixteenth of the address space the process
// may take under a limit such as ulimit -v), backed by huge pages where the
// system gives them, and allocations up to 32 MB stay in it. Only the speed
// changes: where memory is short, the heap falls back to small steps.
// (Builds with a sanitizer keep their own allocator and leave this out.)
void use_large_heap()
{
    const size_t huge_page = size_t(2) << 20;
    size_t pad = size_t(1) << 30;
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        pad = std::min(pad, static_cast<size_t>(limit.rlim_cur / 16));
    if (pad <= PLAIN_TOP_PAD)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(pad));
    std::set_new_handler(plain_heap_on_failure);
    // An allocation larger than what is left of the heap grows it by the
    // whole pad.
    void *probe = std::malloc(size_t(16) << 20);
    if (!probe) {
        plain_heap_on_failure();
        return;
    }
    char *end = static_cast<char *>(sbrk(0));
    uintptr_t from = (reinterpret_cast<uintptr_t>(probe) + huge_page - 1) & ~(huge_page - 1);
    uintptr_t to = reinterpret_cast<uintptr_t>(end) & ~(huge_page - 1);
    if (end != reinterpret_cast<char *>(-1) && from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    std::free(probe);
}
#endif

struct PLUGIN {
    void *library = nullptr;
    void *(*create)() = nullptr;
    void (*destroy)(void *) = nullptr;
    int (*generate_hdl)(void *) = nullptr;
    bool (*assign_parameter)(void *, const char *) = nullptr;
    bool (*mark_port_as_used)(void *, const char *) = nullptr;
    bool (*set_port_constant_value)(void *, const char *) = nullptr;
    char **(*port_list)(void *) = nullptr;
    char **(*parameter_list_with_values)(void *) = nullptr;
    const char *(*generated_filename)(void *) = nullptr;
    void (*reset_msg_list)(void *) = nullptr;
    bool (*next_msg)(void *, int, char *) = nullptr;
    void (*msg_type)(void *, int, char *) = nullptr;
    void (*msg_help_id)(void *, int, char *) = nullptr;
    const char *(*resource_count)(void *) = nullptr;
    const char *(*entity_name)(void *) = nullptr;
    const char *(*simulation_library)(void *) = nullptr;
    bool (*stub_files)(void *) = nullptr;
};

// The plug-in's remover of the temporary files of unfinished writes (found
// among its libraries), for an interrupted run to leave none behind.
void (*volatile g_remove_unfinished_files)() = nullptr;

extern "C" void remove_unfinished_files_and_end(int signal_number)
{
    if (g_remove_unfinished_files)
        g_remove_unfinished_files();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void remove_unfinished_files_on_interrupt(void *library)
{
    g_remove_unfinished_files = reinterpret_cast<void (*)()>(dlsym(library, "fio_remove_unfinished_files"));
    if (!g_remove_unfinished_files)
        return;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = remove_unfinished_files_and_end;
        sigemptyset(&action.sa_mask);
        // An ignored signal (a run in the background) stays ignored.
        struct sigaction previous = {};
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal_number, &action, nullptr);
    }
}

template <typename T> bool bind(void *library, const char *name, T &target)
{
    target = reinterpret_cast<T>(dlsym(library, name));
    if (!target)
        std::fprintf(stderr, "tzl_host: the plug-in has no %s\n", name);
    return target != nullptr;
}

// The lib directory beside this program's bin directory.
std::string lib_directory()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string directory = ".";
    if (n > 0) {
        self[n] = '\0';
        directory = self;
        directory = directory.substr(0, directory.rfind('/'));
    }
    return directory + "/../lib";
}

std::string plugin_path(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return name;
    return lib_directory() + "/lib" + name + ".so";
}

// Prints every plug-in of the lib directory, by name, with the entries of its
// version inventory ("library stamp" pairs), one per line.  Libraries that
// are no plug-ins are passed over.
int list_plugins()
{
    std::string directory = lib_directory();
    std::vector<std::string> names;
    if (DIR *d = opendir(directory.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string file = e->d_name;
            if (file.size() > 6 && file.compare(0, 3, "lib") == 0 && file.compare(file.size() - 3, 3, ".so") == 0)
                names.push_back(file.substr(3, file.size() - 6));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::string path = directory + "/lib" + name + ".so";
        void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "tzl_host: cannot load %s: %s\n", path.c_str(), dlerror());
            continue;
        }
        auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
        auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
        auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
        if (create && destroy && version) {
            void *generator = create();
            std::printf("%s\n", name.c_str());
            const char *inventory = version(generator);
            std::istringstream entries(inventory ? inventory : "");
            std::string library_name, stamp;
            while (entries >> library_name) {
                if (entries >> stamp)
                    std::printf("  %s %s\n", library_name.c_str(), stamp.c_str());
                else
                    std::printf("  %s\n", library_name.c_str());
            }
            destroy(generator);
        }
        // The libraries stay loaded until the program ends: some keep objects
        // made by their static constructors, which an unload would strand.
    }
    return 0;
}

bool load(const std::string &path, PLUGIN &p)
{
    p.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!p.library) {
        std::fprintf(stderr, "tzl_host: cannot load %s: %s\n", path.c_str(), dlerror());
        return false;
    }
    return bind(p.library, "tzl_create_generator", p.create) && bind(p.library, "tzl_destroy_generator", p.destroy) &&
           bind(p.library, "tzl_generate_hdl", p.generate_hdl) &&
           bind(p.library, "tzl_assign_parameter", p.assign_parameter) &&
           bind(p.library, "tzl_mark_port_as_used", p.mark_port_as_used) &&
           bind(p.library, "tzl_set_port_constant_value", p.set_port_constant_value) &&
           bind(p.library, "tzl_get_port_list", p.port_list) &&
           bind(p.library, "tzl_get_parameter_list_with_values", p.parameter_list_with_values) &&
           bind(p.library, "tzl_get_generated_filename", p.generated_filename) &&
           bind(p.library, "tzl_reset_msg_list", p.reset_msg_list) &&
           bind(p.library, "tzl_get_next_msg_string", p.next_msg) && bind(p.library, "tzl_get_msg_type", p.msg_type) &&
           bind(p.library, "tzl_get_msg_help_id", p.msg_help_id) &&
           bind(p.library, "tzl_get_resource_count", p.resource_count) &&
           bind(p.library, "tzl_get_entity_name", p.entity_name) &&
           bind(p.library, "tzl_get_simulation_library", p.simulation_library) &&
           bind(p.library, "tzl_generate_stub_files", p.stub_files);
}

void print_list(const char *title, char **list)
{
    std::printf("%s:\n", title);
    for (char **entry = list; entry && **entry; ++entry)
        std::printf("  %s\n", *entry);
}

// What the generator's messages said.
struct MESSAGES {
    int count = 0;                // messages printed, of any type
    bool error = false;           // an ERROR line was printed
    bool family_missing = false;  // the device family was missing where a sub-design inherits it
};

// Prints every message of the generator.
MESSAGES print_messages(PLUGIN &p, void *generator)
{
    std::vector<char> text(65536), type(64), help(1024);
    MESSAGES seen;
    p.reset_msg_list(generator);
    while (p.next_msg(generator, static_cast<int>(text.size()), text.data())) {
        ++seen.count;
        if (std::strstr(text.data(), "|DEVICE_FAMILY is inherit only and no assignment has been made"))
            seen.family_missing = true;
        p.msg_type(generator, static_cast<int>(type.size()), type.data());
        if (std::strcmp(type.data(), "ERROR") == 0)
            seen.error = true;
        p.msg_help_id(generator, static_cast<int>(help.size()), help.data());
        if (help[0])
            std::printf("%s: %s (%s)\n", type.data(), text.data(), help.data());
        else
            std::printf("%s: %s\n", type.data(), text.data());
    }
    return seen;
}

// Parameter names as the generators compare them: A-Z folded to a-z, no
// other byte changed.
bool same_name(const std::string &a, const std::string &b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// Whether the parameter text assigns the parameter: a name is what stands
// between the start, a comma or an "=" and the next "=" (the entries of a
// hint count too), without the blanks and quotes around it.
bool text_assigns(const std::string &text, const char *name)
{
    size_t start = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != ',' && text[k] != '=')
            continue;
        if (text[k] == '=') {
            std::string piece = text.substr(start, k - start);
            size_t first = piece.find_first_not_of(" \""), last = piece.find_last_not_of(" \"");
            if (first != std::string::npos && same_name(piece.substr(first, last - first + 1), name))
                return true;
        }
        start = k + 1;
    }
    return false;
}

// Whether the plug-in lists the parameter (an entry is a name, or a name,
// "=" and its values).
bool lists_parameter(char **list, const char *name)
{
    for (char **entry = list; entry && **entry; ++entry) {
        std::string listed = *entry;
        if (same_name(listed.substr(0, listed.find('=')), name))
            return true;
    }
    return false;
}

// The sub-designs that the generation left not supported, as the file it
// wrote shows them, in the order of the file. Such a sub-design is
// instantiated under its paramodule name, and the file holds no module or
// entity of that name; so is a device cell. Every sub-design that the
// generation reaches writes its header into the file (its paramodule name,
// then a VERSION_BEGIN line) before its body; a device cell writes none.
// A sub-design written inside its parent's body has a header but no
// instance. A design whose sub-designs went to files of their own shows no
// header, and the list is empty.
std::vector<std::string> unsupported_subdesigns(const char *path)
{
    auto identifier = [](const std::string &word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
    };
    std::ifstream in(path ? path : "");
    std::string line, previous;
    if (!std::getline(in, line))
        return {};
    const std::string comment = line.substr(0, 2);
    const bool verilog = comment == "//";
    if (!verilog && comment != "--")
        return {};
    std::vector<std::string> headers;
    std::set<std::string> defined, instantiated;
    do {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.compare(0, 2, comment) == 0) {
            if (line.compare(2, 13, "VERSION_BEGIN") == 0 && previous.compare(0, 2, comment) == 0) {
                std::string name = previous.substr(2, previous.find(' ') - 2);
                if (!name.empty() && std::find(headers.begin(), headers.end(), name) == headers.end())
                    headers.push_back(name);
            }
        } else if (verilog) {
            // "module  NAME"; an instance is "<tab>NAME   INSTANCE".
            size_t gap = line.find("   ");
            std::string name = gap == std::string::npos || line[0] != '\t' ? std::string() : line.substr(1, gap - 1);
            if (line.compare(0, 8, "module  ") == 0)
                defined.insert(line.substr(8));
            else if (identifier(name))
                instantiated.insert(name);
        } else {
            // " ENTITY  NAME IS"; an instance is "<tab>INSTANCE :  NAME".
            size_t colon = line.rfind(" :  ");
            if (line.compare(0, 9, " ENTITY  ") == 0)
                defined.insert(line.substr(9, line.find(' ', 9) - 9));
            else if (colon != std::string::npos && identifier(line.substr(colon + 4)))
                instantiated.insert(line.substr(colon + 4));
        }
        previous = line;
    } while (std::getline(in, line));
    std::vector<std::string> names;
    for (const std::string &name : headers)
        if (instantiated.count(name) && !defined.count(name))
            names.push_back(name);
    return names;
}

// The parameter text with a device family before it, the example that the
// lines asking for one give.
std::string with_family(const char *text)
{
    return std::string("DEVICE_FAMILY=Korvel") + (*text ? "," : "") + text;
}

// Whether two states of a file are those of one file with the same bytes
// in it: the same file, size and time of its last change.
bool same_file_state(const struct stat &now, const struct stat &before)
{
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// The line for an HDL generation that ended not supported (result 2 or 3)
// and whose messages said nothing about it; earlier is what a result 2 did
// to the earlier file of the output's name ("; the earlier x.v was
// removed"), or empty.
std::string not_supported_line(const char *plugin, int result, const char *file, const std::string &earlier)
{
    std::string line = std::string("tzl_host: ") + plugin + ": result " + std::to_string(result) + ": ";
    if (result == 2)
        return line + "the generator does not support these parameters; no HDL was written" + earlier;
    std::vector<std::string> names = unsupported_subdesigns(file);
    if (names.empty())
        return line + "a sub-design is not supported: it is instantiated without HDL of its own";
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : ", ") + name;
    if (names.size() == 1)
        return line + "the sub-design " + list + " is not supported: " + file +
               " instantiates it but holds no HDL for it";
    return line + "the sub-designs " + list + " are not supported: " + file +
           " instantiates them but holds no HDL for them";
}

// ---------------------------------------------------------------------------
// Why a parameter text or a port word was refused

// One entry of a parameter text as the generators read it: a name and its
// value, without the blanks and quotes around them.
struct PARAMETER_ENTRY {
    std::string name, value;
    bool keyword = false;  // iname, iname_nochange or lpm_hint: never refused
};

// The entries of a parameter text in the order the generators read them:
// separators before a name are dropped, a value runs on over commas until a
// piece holds an "=", and lpm_hint takes the rest of the text.
std::vector<PARAMETER_ENTRY> parameter_entries(const std::string &text)
{
    auto trim_run = [](std::string &word, bool leading) {
        if (word.empty())
            return;
        char c = leading ? word.front() : word.back();
        if (c != ' ' && c != '"')
            return;
        size_t pos = leading ? word.find_first_not_of(c) : word.find_last_not_of(c);
        if (pos == std::string::npos)
            word = c == ' ' ? std::string() : word;
        else if (leading)
            word.erase(0, pos);
        else
            word.erase(pos + 1);
    };
    std::vector<PARAMETER_ENTRY> entries;
    std::string rest = text;
    while (!rest.empty()) {
        size_t largest = 0;
        for (char c : std::string("=,\" ")) {
            size_t pos = rest.find_first_not_of(c);
            if (pos != std::string::npos && pos > largest)
                largest = pos;
        }
        rest.erase(0, largest);
        PARAMETER_ENTRY entry;
        size_t eq = rest.find('=');
        if (eq == std::string::npos) {
            entry.name = rest;
            rest.clear();
        } else {
            entry.name = rest.substr(0, eq);
            size_t after = rest.find_first_not_of('=', eq);
            rest = after == std::string::npos ? rest.substr(eq + 1) : rest.substr(after);
            size_t comma = rest.find(',');
            if (comma == std::string::npos) {
                entry.value = rest;
                rest.clear();
            } else {
                entry.value = rest.substr(0, comma);
                for (size_t pos = comma;;) {
                    size_t next_comma = rest.find(',', pos + 1), next_eq = rest.find('=', pos + 1);
                    if (next_eq == std::string::npos) {
                        entry.value += rest.substr(pos);
                        rest.clear();
                        break;
                    }
                    if (next_comma != std::string::npos && next_comma < next_eq) {
                        entry.value += rest.substr(pos, next_comma - pos);
                        pos = next_comma;
                        continue;
                    }
                    rest = rest.substr(pos + 1);
                    break;
                }
            }
        }
        trim_run(entry.name, true);
        trim_run(entry.name, false);
        trim_run(entry.value, false);
        size_t quote = entry.value.find('"');
        if (quote != std::string::npos)
            entry.value.erase(0, quote + 1);
        size_t first = entry.value.find_first_not_of(' ');
        entry.value = first == std::string::npos ? std::string() : entry.value.substr(first);
        if (entry.value == "=")
            entry.value.clear();
        if (same_name(entry.name, "lpm_hint")) {
            entry.keyword = true;
            if (!entry.value.empty() && !rest.empty() && entry.value.back() != ',' && rest[0] != ',')
                rest.clear();
        } else if (same_name(entry.name, "iname") || same_name(entry.name, "iname_nochange")) {
            entry.keyword = true;
        }
        entries.push_back(entry);
    }
    return entries;
}

// The entries of a plug-in list ("NAME" or "NAME=values"), by name.
void add_listed(char **list, std::vector<std::pair<std::string, std::string>> &names)
{
    for (char **entry = list; entry && **entry; ++entry) {
        std::string listed = *entry;
        size_t eq = listed.find('=');
        names.emplace_back(listed.substr(0, eq), eq == std::string::npos ? std::string() : listed.substr(eq + 1));
    }
}

// The line for a parameter text that the plug-in did not accept. The
// generator takes the entries in order and stops at the first it refuses,
// saying nothing of it; so each entry is given alone to a second generator
// of the plug-in, and the first one refused is named with the reason that
// the plug-in's parameter lists show. A value that the generator refused is
// explained by its own error message.
std::string refused_text_line(PLUGIN &p, void *generator, const char *plugin, const char *text)
{
    std::string line = "tzl_host: the parameter text was not accepted";
    // The parameters (own, hidden and inherited) by name, with their values.
    std::vector<std::pair<std::string, std::string>> listed;
    if (auto all = reinterpret_cast<char **(*)(void *)>(dlsym(p.library, "tzl_get_parameter_list")))
        add_listed(all(generator), listed);
    if (auto hidden = reinterpret_cast<char **(*)(void *)>(dlsym(p.library, "tzl_get_hidden_parameter_list")))
        add_listed(hidden(generator), listed);
    add_listed(p.parameter_list_with_values(generator), listed);
    auto is_parameter = [&](const std::string &name) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const std::pair<std::string, std::string> &n) { return same_name(n.first, name); });
    };
    auto why_unknown = [&](const std::string &name) {
        if (name.empty())
            return line + ": an entry gives no parameter name before its \"=\"";
        return line + ": " + plugin + " has no parameter " + name;
    };
    std::string reason;
    void *probe = p.create();
    for (const PARAMETER_ENTRY &entry : parameter_entries(text)) {
        if (entry.keyword)
            continue;
        const bool known = is_parameter(entry.name);
        if (entry.value.empty() && known) {
            // A short list of values is worth showing; a single entry is a
            // default standing for free text.
            std::string values;
            for (auto &named : listed)
                if (same_name(named.first, entry.name) && !named.second.empty())
                    values = named.second;
            bool short_list = values.find('|') != std::string::npos && values.size() <= 60;
            reason = line + ": " + entry.name + " has no value" + (short_list ? " (one of " + values + ")" : "");
            break;
        }
        if (entry.value.empty() || !p.assign_parameter(probe, (entry.name + "=" + entry.value).c_str())) {
            reason = known ? line + ": the value given to " + entry.name + " was refused" : why_unknown(entry.name);
            break;
        }
    }
    p.destroy(probe);
    return reason.empty() ? line : reason;
}

// Whether a port word "NAME=VALUE" that was refused names a port, so that
// only its value is wrong.
bool ties_a_port_to_a_value(PLUGIN &p, void *generator, const char *word)
{
    std::string text = word;
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    std::string value = text.substr(eq + 1);
    if (same_name(value, "GND") || same_name(value, "VCC"))
        return false;
    for (char **entry = p.port_list(generator); entry && **entry; ++entry)
        if (same_name(*entry, text.substr(0, eq)))
            return true;
    return false;
}

}  // namespace

namespace {

int run_request(int argc, char **argv)
{
    enum { HDL, STUBS, RESOURCES, SIMLIB } request = HDL;
    bool ports = false, parameters = false, list = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string option = argv[i];
        if (option == "--hdl")
            request = HDL;
        else if (option == "--stub-files")
            request = STUBS;
        else if (option == "--resources")
            request = RESOURCES;
        else if (option == "--simlib")
            request = SIMLIB;
        else if (option == "--ports")
            ports = true;
        else if (option == "--parameters")
            parameters = true;
        else if (option == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (option == "--list")
            list = true;
        else {
            std::fprintf(stderr, "tzl_host: unknown option %s\n%s", argv[i], USAGE);
            return 64;
        }
    }
    if (list) {
        if (i != argc) {
            std::fputs(USAGE, stderr);
            return 64;
        }
        return list_plugins();
    }
    if (argc - i < 2) {
        std::fputs(USAGE, stderr);
        return 64;
    }
    // The lists alone, without a port list: nothing is generated.
    bool lists_only = (ports || parameters) && argc - i == 2;
    PLUGIN p;
    if (!load(plugin_path(argv[i]), p))
        return 65;
    remove_unfinished_files_on_interrupt(p.library);
    void *generator = p.create();
    int result = 0;
    if (!p.assign_parameter(generator, argv[i + 1])) {
        std::fprintf(stderr, "%s\n", refused_text_line(p, generator, argv[i], argv[i + 1]).c_str());
        result = 1;
    }
    for (int k = i + 2; k < argc && result == 0; ++k) {
        bool ok = std::strchr(argv[k], '=') ? p.set_port_constant_value(generator, argv[k])
                                             : p.mark_port_as_used(generator, argv[k]);
        if (!ok) {
            if (ties_a_port_to_a_value(p, generator, argv[k]))
                std::fprintf(stderr, "tzl_host: %s: a port is tied only to GND or VCC\n", argv[k]);
            else
                std::fprintf(stderr, "tzl_host: no port %s\n", argv[k]);
            result = 1;
        }
    }
    if (parameters)
        print_list("parameters", p.parameter_list_with_values(generator));
    if (ports)
        print_list("ports", p.port_list(generator));
    // An HDL generation that ends not supported suggests the family when the
    // plug-in has one and the text gives none; the list is read before the
    // generation, as the plug-in's lists are.
    const bool hdl_run = result == 0 && !lists_only && request == HDL;
    const bool family_suggested = hdl_run && !text_assigns(argv[i + 1], "DEVICE_FAMILY") &&
                                  lists_parameter(p.parameter_list_with_values(generator), "DEVICE_FAMILY");
    // A result 2 removes the file of the TZL_FILE name, so that an earlier
    // design is never taken for this one, but for the file that the append
    // mode adds to, which stays as it was: whether there was such a file is
    // seen before the generation, to say what became of it afterwards.
    std::string earlier_file;
    struct stat status;
    struct stat earlier_state {};
    if (hdl_run && text_assigns(argv[i + 1], "TZL_FILE")) {
        const char *name = p.generated_filename(generator);
        if (name && *name && lstat(name, &status) == 0)
            earlier_file = name;
        if (!earlier_file.empty() && stat(name, &earlier_state) != 0)
            earlier_state = status;
    }
    int generated = -1;
    if (result == 0 && !lists_only) {
        switch (request) {
        case HDL:
            result = generated = p.generate_hdl(generator);
            std::printf("file: %s\n", p.generated_filename(generator));
            break;
        case STUBS:
            result = p.stub_files(generator) ? 0 : 1;
            break;
        case RESOURCES: {
            // A generator that cannot count its resources is counted as one
            // unit of its own paramodule: it is not supported.
            std::string own = std::string("1 ") + p.entity_name(generator) + ";";
            const char *count = p.resource_count(generator);
            std::printf("resources: %s\n", count);
            if (own == count)
                result = 2;
            break;
        }
        case SIMLIB:
            std::printf("simulation library: %s\n", p.simulation_library(generator));
            break;
        }
    }
    MESSAGES messages = print_messages(p, generator);
    // Only the HDL request answers with the generation's result; the others
    // answer a text or a file status. A run that shows an error fails
    // whatever the request: errors give the result 1, as in a generation.
    if (messages.error && result == 0)
        result = 1;
    // The inner sub-designs each report the missing family; one line says
    // what to do about it.
    if (messages.family_missing) {
        std::fflush(stdout);
        std::fprintf(stderr, "tzl_host: the parameter text must give DEVICE_FAMILY, for example \"%s\"\n",
                     with_family(argv[i + 1]).c_str());
    }
    std::string earlier;
    if (generated == 2 && !earlier_file.empty()) {
        if (lstat(earlier_file.c_str(), &status) != 0)
            earlier = "; the earlier " + earlier_file + " was removed";
        else if (stat(earlier_file.c_str(), &status) == 0 && same_file_state(status, earlier_state))
            earlier = "; the earlier " + earlier_file + " was left as it was";
    }
    // A result of 2 or 3 that no message explains: one line says what it
    // means. Any message of the generator counts as its explanation.
    if ((generated == 2 || generated == 3) && messages.count == 0) {
        std::string line = not_supported_line(argv[i], generated, p.generated_filename(generator), earlier);
        if (family_suggested)
            line += "; the parameter text gives no DEVICE_FAMILY, for example \"" + with_family(argv[i + 1]) + "\"";
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
    } else if (!earlier.empty()) {
        // The messages say why; what became of the earlier file they do not.
        std::fflush(stdout);
        std::fprintf(stderr, "tzl_host: %s: result 2: no HDL was written%s\n", argv[i], earlier.c_str());
    }
    p.destroy(generator);
    g_remove_unfinished_files = nullptr;
    dlclose(p.library);
    return result;
}

// The design of a request, for the line that says memory ran out: the
// plug-in and its parameter text, formed in `line` without any allocation.
const char *requested_design(int argc, char **argv, char (&line)[1024])
{
    int i = 1;
    while (i < argc && std::strncmp(argv[i], "--", 2) == 0)
        ++i;
    if (i >= argc)
        std::snprintf(line, sizeof line, "nothing");
    else if (i + 1 >= argc)
        std::snprintf(line, sizeof line, "%s", argv[i]);
    else
        std::snprintf(line, sizeof line, "%s \"%s\"", argv[i], argv[i + 1]);
    return line;
}

}  // namespace

int main(int argc, char **argv)
{
#ifdef TZL_HOST_LARGE_HEAP
    use_large_heap();
#endif
    // Memory that runs out ends the run with one line and the status 1: the
    // generation's flow posts it as an error, this catches what runs out
    // elsewhere, and where not even that can run the line is written as it
    // was formed here. The temporary of an unfinished file is removed; an
    // earlier file of its name stays as it was.
    static char design[1024];
    fio_end_uncaught_exceptions("tzl_host", requested_design(argc, argv, design));
    const std::string memory_line = fio_memory_ran_out_line("tzl_host", design) + "\n";
    try {
        return run_request(argc, argv);
    } catch (const std::bad_alloc &) {
        if (g_remove_unfinished_files)
            g_remove_unfinished_files();
        std::fflush(stdout);
        std::fputs(memory_line.c_str(), stderr);
        return 1;
    }
}
