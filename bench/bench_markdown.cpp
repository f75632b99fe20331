// ParseMarkdown against cmark and md4c (each turning the same text into
// HTML, in this process), on real-world Markdown of about 1 MiB and 16 MiB;
// then the adversarial shapes at 1 MiB and 4 MiB (and once at 16 MiB) with
// the growth of their time; then the peak memory of a process that parses a
// 16 MiB document. Each shape and the peak are measured in fresh processes
// (this executable with --growth INDEX ROUNDS, --shape INDEX MIB RUNS or
// --peak MIB), so that one measurement does not inherit the heap that an
// earlier one grew.
#include <cmark.h>
#include <md4c-html.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/corpus_text.h"
#include "markdown/markdown_parser.h"
#include "text/utf8.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

// The corpus as one document of about size bytes; the benchmark cannot run
// without it.
std::string CorpusText(std::size_t size) {
    const fs::path folder = wendle::bench::CorpusFolder();
    std::string text = wendle::bench::CorpusText(folder, size);
    if (text.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", folder.string().c_str());
        std::exit(1);
    }
    return text;
}

// The thread's processor time: on a shared machine it counts only the work
// itself, not the time other processes take the core.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of runs, in seconds of processor time.
double Time(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        work();
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

std::size_t ParseAndCount(std::u16string_view text) {
    return wendle::ParseMarkdown(text).size();
}

void Md4cOutput(const MD_CHAR*, MD_SIZE size, void* total) { *static_cast<std::size_t*>(total) += size; }

void RealWorld(std::size_t size, int runs) {
    const std::string utf8 = CorpusText(size);
    const std::u16string text = wendle::DecodeUtf8(utf8);
    const double megabytes = static_cast<double>(utf8.size()) / 1e6;
    // Rounds alternate the three parsers, so that a busy machine slows each
    // of them alike; the best round of each counts.
    std::size_t blocks = 0;
    double ours = 1e30, decoded = 1e30, cmark = 1e30, md4c = 1e30;
    for (int round = 0; round < runs; ++round) {
        ours = std::min(ours, Time(1, [&] { blocks = ParseAndCount(text); }));
        decoded = std::min(decoded, Time(1, [&] { blocks = ParseAndCount(wendle::DecodeUtf8(utf8)); }));
        cmark = std::min(cmark, Time(1, [&] {
            char* html = cmark_markdown_to_html(utf8.data(), utf8.size(), CMARK_OPT_DEFAULT);
            std::free(html);
        }));
        md4c = std::min(md4c, Time(1, [&] {
            std::size_t total = 0;
            md_html(utf8.data(), static_cast<MD_SIZE>(utf8.size()), Md4cOutput, &total,
                    MD_DIALECT_GITHUB, 0);
        }));
    }
    std::printf("real-world %.1f MiB (%zu blocks):\n", static_cast<double>(utf8.size()) / kMiB, blocks);
    std::printf("  ParseMarkdown        %7.1f MB/s  %8.2f ms\n", megabytes / ours, ours * 1e3);
    std::printf("  UTF-8 decode + parse %7.1f MB/s  %8.2f ms\n", megabytes / decoded, decoded * 1e3);
    std::printf("  cmark to HTML        %7.1f MB/s  %8.2f ms   ParseMarkdown is %.2fx as fast\n",
                megabytes / cmark, cmark * 1e3, cmark / ours);
    std::printf("  md4c to HTML (GFM)   %7.1f MB/s  %8.2f ms   ParseMarkdown is %.2fx as fast\n",
                megabytes / md4c, md4c * 1e3, md4c / ours);
}

// Repeats unit up to size code units.
std::u16string Repeat(std::u16string_view unit, std::size_t size) {
    std::u16string text;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    return text;
}

std::u16string Number(std::size_t n) {
    std::u16string out;
    for (const char ch : std::to_string(n)) out.push_back(static_cast<char16_t>(ch));
    return out;
}

struct Shape {
    const char* name;
    std::function<std::u16string(std::size_t)> make;
};

std::vector<Shape> Shapes() {
    return {
        {"unclosed * openers", [](std::size_t n) { return Repeat(u"*a ", n); }},
        {"unclosed _ openers", [](std::size_t n) { return Repeat(u"_a ", n); }},
        {"unclosed ~~ openers", [](std::size_t n) { return Repeat(u"~~a ", n); }},
        {"mixed unclosed openers", [](std::size_t n) { return Repeat(u"*a **b _c __d ~~e ***f ", n); }},
        {"openers among code spans", [](std::size_t n) { return Repeat(u"*a `b` _c ``d`` ", n); }},
        {"[[[[ nesting", [](std::size_t n) { return Repeat(u"[", n); }},
        {"balanced [[[[x]]]] nesting", [](std::size_t n) {
             return u"[x]: /u\n\n" + Repeat(u"[", n / 2) + u"x" + Repeat(u"]", n / 2);
         }},
        {"long defined label, nested brackets", [](std::size_t n) {
             const std::u16string label = Repeat(u"[", n / 8) + u"x" + Repeat(u"]", n / 8);
             return u"[" + label + u"]: /u\n\n" + Repeat(u"[", n / 4) + u"y" + Repeat(u"]", n / 4);
         }},
        {"backtick runs of many lengths", [](std::size_t n) {
             std::u16string text;
             for (std::size_t k = 1; text.size() < n; ++k) text += std::u16string(k, u'`') + u" a ";
             return text;
         }},
        {"backtick runs, lengths 1-1000 repeated", [](std::size_t n) {
             std::u16string text;
             for (std::size_t k = 0; text.size() < n; ++k) text += std::u16string(k % 1000 + 1, u'`') + u" a ";
             return text;
         }},
        {"[a]( repeated", [](std::size_t n) { return Repeat(u"[a](", n); }},
        {"[a](b \"c repeated", [](std::size_t n) { return Repeat(u"[a](b \"c ", n); }},
        {"[a](<b repeated", [](std::size_t n) { return Repeat(u"[a](<b ", n); }},
        {"[a](()()() groups", [](std::size_t n) { return u"[a](" + Repeat(u"()", n); }},
        {"< autolink openers", [](std::size_t n) { return Repeat(u"<a", n); }},
        {"long run of &", [](std::size_t n) { return Repeat(u"&", n); }},
        {"40-column table", [](std::size_t n) {
             const std::u16string header = u"|" + Repeat(u"h|", 80) + u"\n|" + Repeat(u":-:|", 160) + u"\n";
             return header + Repeat(u"|" + Repeat(u"*x* `y`|", 320) + u"\n", n);
         }},
        {"deep quote nesting", [](std::size_t n) {
             std::u16string text;
             for (std::size_t d = 0; text.size() < n; ++d) text += std::u16string(d % 1000 + 1, u'>') + u" a\n";
             return text;
         }},
        {"deep list nesting", [](std::size_t n) {
             std::u16string text;
             for (std::size_t d = 0; text.size() < n; ++d) text += std::u16string(d % 1000, u' ') + u"- a\n";
             return text;
         }},
        {"100,000 reference definitions and uses", [](std::size_t n) {
             // Scaled to the size: 100,000 of each at 4 MiB.
             const std::size_t count = n / 40;
             std::u16string text;
             for (std::size_t i = 0; i < count; ++i) {
                 text += u"[label " + Number(i) + u"]: /target/" + Number(i) + u"\n";
             }
             text += u"\n";
             for (std::size_t i = 0; text.size() < n; ++i) text += u"[label " + Number(i % count) + u"] ";
             return text;
         }},
        {"one link: style changes, long target", [](std::size_t n) {
             return u"[" + Repeat(u"**b**c", n / 2) + u"](https://example.com/" + Repeat(u"x", n / 2) + u")";
         }},
        {"references to one long definition", [](std::size_t n) {
             return u"[r]: <https://example.com/" + Repeat(u"x", n / 2) + u">\n\n" + Repeat(u"[a][r] ", n / 2);
         }},
        {"one long paragraph line", [](std::size_t n) { return Repeat(u"word *em* **strong** `code` [link](http://x) ", n); }},
    };
}

// Starts a new peak: the kernel resets VmHWM to the current size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The child for one shape and size: best of runs, in milliseconds, then the
// peak resident size in MiB.
int ShapeChild(std::size_t index, std::size_t mebibytes, int runs) {
    const std::u16string text = Shapes().at(index).make(mebibytes * kMiB);
    const double best = Time(runs, [&] { ParseAndCount(text); });
    std::printf("%.3f %.1f\n", best * 1e3, static_cast<double>(wendle::bench::StatusKilobytes("VmHWM")) / 1024);
    return 0;
}

// The child for one shape's growth: rounds of one run at 1 MiB and one at
// 4 MiB taken in turn, so that both sizes see the processor alike; a line of
// milliseconds for each round.
int GrowthChild(std::size_t index, int rounds) {
    wendle::bench::KeepHeap();
    const std::u16string small = Shapes().at(index).make(kMiB);
    const std::u16string large = Shapes().at(index).make(4 * kMiB);
    for (int round = 0; round < rounds; ++round) {
        const double smallTime = Time(1, [&] { ParseAndCount(small); });
        const double largeTime = Time(1, [&] { ParseAndCount(large); });
        std::printf("%.4f %.4f\n", smallTime * 1e3, largeTime * 1e3);
    }
    return 0;
}

void Adversarial(const char* self) {
    std::printf("\nadversarial shapes, processor time (1 and 4 MiB: 3 fresh processes held to one processor,\n"
                "each 12 rounds of one run at each size in turn: the best time of each size, and as ratio the\n"
                "median over rounds of 4 MiB / 1 MiB; 16 MiB: one run); a 4 MiB input should take at most\n"
                "4.5x a 1 MiB one; peak = the process at 16 MiB:\n");
    std::printf("  %-40s %10s %10s %7s %10s %9s\n", "shape", "1 MiB", "4 MiB", "ratio", "16 MiB", "peak");
    const std::vector<Shape> shapes = Shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // On a shared host a virtual processor's speed changes from second to
        // second and differs from its neighbours' (up to twice, as its
        // physical core is busy with other guests or not); sizes timed apart
        // would compare a fast spell with a slow one.
        wendle::bench::GrowthSamples samples;
        {
            const wendle::bench::OneProcessor sameProcessor;
            for (int attempt = 0; attempt < 3; ++attempt) {
                samples.AddPrinted(wendle::bench::RunSelf({self, "--growth", std::to_string(i), "12"}));
            }
        }
        double huge = 0, peakMebibytes = 0;
        std::sscanf(wendle::bench::RunSelf({self, "--shape", std::to_string(i), "16", "1"}).c_str(), "%lf %lf", &huge,
                    &peakMebibytes);
        std::printf("  %-40s %7.1f ms %7.1f ms %6.2fx %7.1f ms %5.0f MiB\n", shapes[i].name, samples.BestSmall(),
                    samples.BestLarge(), samples.Growth(), huge, peakMebibytes);
        std::fflush(stdout);
    }
}

// The child: decode the file as the shell does, drop the bytes, parse once.
int PeakChild(std::size_t mebibytes) {
    std::u16string text;
    std::size_t bytes;
    {
        const std::string utf8 = CorpusText(mebibytes * kMiB);
        bytes = utf8.size();
        text = wendle::DecodeUtf8(utf8);
    }
    ResetPeak();
    const long before = wendle::bench::StatusKilobytes("VmRSS");
    const std::size_t blocks = ParseAndCount(text);
    const long after = wendle::bench::StatusKilobytes("VmHWM");
    std::printf("\npeak memory parsing real-world %.1f MiB (%zu blocks): process peak %.1f MiB = %.1fx the file"
                " (%.1f MiB before parsing: the UTF-16 text and the program)\n",
                static_cast<double>(bytes) / kMiB, blocks, static_cast<double>(after) / 1024,
                static_cast<double>(after) * 1024 / static_cast<double>(bytes),
                static_cast<double>(before) / 1024);
    return 0;
}

void Peak(const char* self) {
    std::fflush(stdout);
    char mode[] = "--peak";
    char size[] = "16";
    char* argv[] = {const_cast<char*>(self), mode, size, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--shape") == 0) {
        return ShapeChild(static_cast<std::size_t>(std::atoi(argv[2])), static_cast<std::size_t>(std::atoi(argv[3])),
                          std::atoi(argv[4]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--growth") == 0) {
        return GrowthChild(static_cast<std::size_t>(std::atoi(argv[2])), std::atoi(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        return PeakChild(static_cast<std::size_t>(std::atoi(argv[2])));
    }
    if (argc == 2 && std::strcmp(argv[1], "--adversarial") == 0) {
        Adversarial(argv[0]);
        return 0;
    }
    std::printf("ParseMarkdown against cmark %s and md4c, same text, same process, processor time\n",
                cmark_version_string());
    RealWorld(kMiB, 30);
    RealWorld(16 * kMiB, 6);
    Peak(argv[0]);
    if (argc == 2 && std::strcmp(argv[1], "--quick") == 0) return 0;
    Adversarial(argv[0]);
    return 0;
}
