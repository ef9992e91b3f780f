// Measures the question reader on a corpus of labelled questions (folder of questions-*.jsonl files):
// asks each question as the desktop does, scores the reply against its label, prints the figures per
// file and in total, and compares the readings with a recorded file of them, failing on any question
// that reads worse. Without the corpus folder it says so and succeeds, so that a checkout without it
// still passes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "corpus_score.h"
#include "lib.h"

namespace {

namespace fs = std::filesystem;
using ask_corpus::CorpusQuestion;
using ask_corpus::Scored;
using ask_corpus::Tally;

const char* const kUsage =
    "usage: ask_corpus [options]\n"
    "  --corpus DIR     the corpus folder (default: ../shared/reader-corpus beside the repository)\n"
    "  --compare [FILE] compare with the recorded readings (default: quantum-physics/tests/data/\n"
    "                   ask_corpus_readings.json); fails on any question that reads worse\n"
    "  --update         compare, and record the readings over the recorded file when none reads worse\n"
    "  --write FILE     record the readings of this build in FILE, whatever they are\n"
    "  --diff BEFORE AFTER  compare two recorded files without asking anything\n"
    "  --show           one line per question: capability read and labelled, outcome, target, inputs\n"
    "  --only ID|FILE   only this question (\"questions-1#4\") or file (\"questions-2\"); repeatable\n"
    "  --jobs N         questions asked side by side (default: 2)\n";

// Built from the source folder fixed at compile time, not from the current directory. The
// normalising works on the text alone: /a/repo/../shared becomes /a/shared whether or not the
// folder exists, and main tests for it later.
std::string default_corpus() { return (fs::path(ZEMRAK_SOURCE_DIR) / ".." / "shared" / "reader-corpus").lexically_normal().string(); }

std::string default_record() { return std::string(ZEMRAK_SOURCE_DIR) + "/quantum-physics/tests/data/ask_corpus_readings.json"; }

// The optional members are empty when their option was not given, which main uses to decide which
// steps to run. An empty list in only means the whole corpus.
struct Options {
    std::string corpus = default_corpus();
    std::optional<std::string> compare;
    bool update = false;
    std::optional<std::string> write;
    std::optional<std::pair<std::string, std::string>> diff;
    bool show = false;
    std::vector<std::string> only;
    // More threads gain nothing: the corpus takes well under a second in the optimised build and a few
    // seconds under the sanitizers, and more than two contend.
    unsigned jobs = 2;
};

// Gives nothing for an unknown word or an option that lacks its value, and main then prints the
// usage. A repeated option replaces its earlier value, except --only, which collects them.
std::optional<Options> parse_options(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string_view a = argv[k];
        const bool has_next = k + 1 < argc;
        // Needed for --compare alone, whose FILE may be left out: in "--compare --show" the second
        // word is the next option, not a file name. The other options take the next word as it
        // stands.
        const bool next_is_value = has_next && !std::string_view(argv[k + 1]).starts_with("--");
        if (a == "--corpus" && has_next) {
            o.corpus = argv[++k];
        } else if (a == "--compare") {
            o.compare = next_is_value ? argv[++k] : default_record();
        } else if (a == "--update") {
            o.update = true;
        } else if (a == "--write" && has_next) {
            o.write = argv[++k];
        } else if (a == "--diff" && k + 2 < argc) {
            o.diff = {argv[k + 1], argv[k + 2]};
            k += 2;
        } else if (a == "--show") {
            o.show = true;
        } else if (a == "--only" && has_next) {
            o.only.emplace_back(argv[++k]);
        } else if (a == "--jobs" && has_next) {
            // Text that is not a number reads as 0 and becomes 1, and 500 becomes 64, so there is
            // at least one worker.
            o.jobs = static_cast<unsigned>(std::clamp(std::atoi(argv[++k]), 1, 64));
        } else {
            return std::nullopt;
        }
    }
    // Done after the loop so that the order of the options does not matter: a FILE given to
    // --compare after --update is still the one that is updated.
    if (o.update && !o.compare) o.compare = default_record();
    return o;
}

bool selected(const Options& o, std::string_view id) {
    if (o.only.empty()) return true;
    // Whole names are compared, not beginnings, so "questions-1" does not select the questions of
    // "questions-10".
    return std::ranges::any_of(o.only, [&](const std::string& s) { return s == id || s == ask_corpus::file_of_id(id); });
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every question of the corpus files, in file and line order; none and a message when a file is bad.
std::optional<std::vector<CorpusQuestion>> load_corpus(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with("questions-") && name.ends_with(".jsonl")) files.push_back(entry.path());
    }
    // A directory is listed in no particular order, so sorting is what keeps the questions, and
    // the record written from them, in the same order on each run. Names sort as text:
    // questions-10 comes before questions-2.
    std::ranges::sort(files);
    std::vector<CorpusQuestion> out;
    std::set<std::string> ids;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Blank lines, also those holding only a carriage return, are skipped but still
            // counted, so the line in a message is the line in the file.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            auto q = ask_corpus::parse_question(line);
            if (!q) {
                std::fprintf(stderr, "ask_corpus: %s line %d: %s\n", file.c_str(), n, q.error().c_str());
                return std::nullopt;
            }
            // The set spans all the files, because readings are matched with recorded ones by id
            // alone; a second question with the same id could not be told apart from the first.
            if (!ids.insert(q->id).second) {
                std::fprintf(stderr, "ask_corpus: %s line %d: the id %s is there twice\n", file.c_str(), n, q->id.c_str());
                return std::nullopt;
            }
            out.push_back(std::move(*q));
        }
    }
    return out;
}

// Asks every question on `jobs` threads, each reading as the desktop reads it.
std::vector<Scored> ask_all(const std::vector<const CorpusQuestion*>& questions, unsigned jobs) {
    const vorn::ModelRegistry& registry = quantum_physics::model_registry();
    // Given its full size before any thread starts, so it never reallocates and each thread writes
    // to elements of its own without a lock. The results keep the order of the questions however
    // the threads interleave, and main relies on this when it pairs the two lists.
    std::vector<Scored> out(questions.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each index is handed out once. With three questions and two workers the indices 0, 1 and
        // 2 are answered, and 3 and 4 end the two loops.
        for (std::size_t k; (k = next.fetch_add(1)) < questions.size();)
            out[k] = ask_corpus::score_reply(registry, *questions[k], vorn::ask_in_words(registry, questions[k]->q));
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too: two jobs start one extra thread, and one
    // job starts none.
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    // The workers hold references to the locals of this function, so all of them must have ended
    // before it returns.
    for (std::thread& t : threads) t.join();
    return out;
}

void print_tally_header() {
    std::printf("%-12s %9s %9s %6s %6s %8s %8s %6s %9s %7s %8s %7s\n", "", "questions", "right cap", "right", "open",
                "open cap", "written", "wrong", "unstated", "solved", "unasked", "no-cap");
}

// The widths and the order of the columns must match those of the header above; a new figure has
// to be added to both.
void print_tally(const std::string& name, const Tally& t) {
    std::printf("%-12s %9zu %9zu %6zu %6zu %8zu %8zu %6zu %9zu %7zu %8zu %7zu\n", name.c_str(), t.questions,
                t.right_capability, t.right, t.open, t.open_on_capability, t.open_written, t.wrong_value, t.unstated,
                t.solved, t.solved_unasked, t.no_capability_solved);
}

// The figures per file and in total.
void print_figures(const std::string& title, const std::vector<Scored>& readings) {
    // The map orders the rows by file name. Each reading is added to its file and to the total, so
    // the total is counted directly and not summed from the rows.
    std::map<std::string, Tally> per_file;
    Tally total;
    for (const Scored& s : readings) {
        per_file[ask_corpus::file_of_id(s.id)].add(s);
        total.add(s);
    }
    std::printf("%s\n", title.c_str());
    print_tally_header();
    for (const auto& [file, t] : per_file) print_tally(file, t);
    print_tally("total", total);
}

void print_legend() {
    std::printf("(right cap: read as the labelled capability; right/open/wrong: stated values placed right, left open,\n"
                " placed with another value; open cap: left open on the labelled capability, written: of those, the\n"
                " values the question writes out rather than implies; unstated: inputs placed that the question does\n"
                " not state; unasked: SOLVED with an output that does not answer the question; no-cap: SOLVED though\n"
                " no capability answers it)\n");
}

// What the callers need for their exit status; the counts that do not affect it are only printed.
struct Comparison {
    std::size_t worse = 0;
    std::size_t unmatched = 0;  // readings with none recorded, and recorded ones no longer asked
};

// Compares readings with those recorded before, by id; prints every question that reads worse with why
// and the counts.
Comparison compare(const std::vector<Scored>& before, const std::vector<Scored>& now, bool whole_corpus) {
    // Points into the list of recorded readings, which must stay unchanged while this map is in
    // use.
    std::map<std::string, const Scored*> recorded;
    for (const Scored& s : before) recorded.emplace(s.id, &s);
    std::size_t better = 0, worse = 0, changed = 0, missing = 0;
    std::set<std::string> seen;
    for (const Scored& s : now) {
        seen.insert(s.id);
        const auto it = recorded.find(s.id);
        if (it == recorded.end()) {
            ++missing;
            std::printf("NOT RECORDED %s\n", s.id.c_str());
            continue;
        }
        // Worse is tested first, so a reading that gained in one respect and lost in another
        // counts as worse. Equal readings are counted nowhere, so the printed counts need not add
        // up to the number compared.
        const auto reasons = ask_corpus::worse_reasons(*it->second, s);
        if (!reasons.empty()) {
            ++worse;
            std::printf("WORSE %s:", s.id.c_str());
            for (std::size_t k = 0; k < reasons.size(); ++k) std::printf("%s %s", k == 0 ? "" : ";", reasons[k].c_str());
            std::printf("\n  before %s\n  now    %s\n", ask_corpus::describe(*it->second).c_str(), ask_corpus::describe(s).c_str());
        } else if (ask_corpus::reads_better(*it->second, s)) {
            ++better;
        } else if (!(*it->second == s)) {
            ++changed;
        }
    }
    std::size_t gone = 0;
    // With --only the questions left out would all look as if they had gone from the corpus, so
    // this runs only when everything was asked.
    if (whole_corpus)
        for (const Scored& s : before)
            if (!seen.contains(s.id)) {
                ++gone;
                std::printf("NO LONGER IN THE CORPUS %s\n", s.id.c_str());
            }
    std::printf("compared %zu questions: %zu better, %zu worse, %zu otherwise changed", now.size(), better, worse, changed);
    if (missing > 0) std::printf(", %zu not recorded", missing);
    if (gone > 0) std::printf(", %zu recorded but no longer in the corpus", gone);
    std::printf("\n");
    return {worse, missing + gone};
}

std::optional<std::vector<Scored>> load_record(const std::string& path) {
    const auto text = read_file(path);
    if (!text) {
        std::fprintf(stderr, "ask_corpus: cannot read the recorded readings %s\n", path.c_str());
        return std::nullopt;
    }
    auto readings = ask_corpus::read_record(*text);
    if (!readings) {
        std::fprintf(stderr, "ask_corpus: %s: %s\n", path.c_str(), readings.error().c_str());
        return std::nullopt;
    }
    return std::move(*readings);
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test because buffered text may reach the disk only now; a failure at that
    // point would go unnoticed if the destructor did the closing.
    out.close();
    if (!out) std::fprintf(stderr, "ask_corpus: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// Returns 2 when a file cannot be read, 1 when a question reads worse or is in one file only, and
// 0 otherwise. Both files are loaded before either is tested, so two bad files are both reported
// in one run.
int run_diff(const Options& o) {
    const auto before = load_record(o.diff->first);
    const auto after = load_record(o.diff->second);
    if (!before || !after) return 2;
    std::vector<Scored> chosen_before, chosen_after;
    for (const Scored& s : *before)
        if (selected(o, s.id)) chosen_before.push_back(s);
    for (const Scored& s : *after)
        if (selected(o, s.id)) chosen_after.push_back(s);
    print_figures("before: " + o.diff->first, chosen_before);
    print_figures("after:  " + o.diff->second, chosen_after);
    print_legend();
    if (o.show)
        for (const Scored& s : chosen_after) std::printf("%s\n", ask_corpus::describe(s).c_str());
    const Comparison c = compare(chosen_before, chosen_after, o.only.empty());
    return c.worse == 0 && c.unmatched == 0 ? 0 : 1;
}

}  // namespace

// The exit status is 0 when nothing reads worse or there is no corpus, 1 when the comparison
// fails, and 2 when the options, the corpus or a file cannot be used.
int main(int argc, char** argv) {
    const auto options = parse_options(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Options& o = *options;
    // Comes before the test for the corpus, since two recorded files can be compared without one.
    if (o.diff) return run_diff(o);

    if (!fs::is_directory(o.corpus)) {
        std::printf("ask_corpus: no corpus at %s; nothing to measure\n", o.corpus.c_str());
        return 0;
    }
    const auto corpus = load_corpus(o.corpus);
    if (!corpus) return 2;
    // Holds pointers into the loaded corpus, which must therefore neither grow nor move from here
    // on.
    std::vector<const CorpusQuestion*> chosen;
    for (const CorpusQuestion& q : *corpus)
        if (selected(o, q.id)) chosen.push_back(&q);
    // A mistyped id would otherwise measure nothing and look like a success.
    if (!o.only.empty() && chosen.empty()) {
        std::fprintf(stderr, "ask_corpus: no question of the corpus is selected by --only\n");
        return 2;
    }

    const std::vector<Scored> now = ask_all(chosen, o.jobs);
    if (o.show)
        for (std::size_t k = 0; k < now.size(); ++k) std::printf("%s\n", ask_corpus::describe(now[k], chosen[k]).c_str());
    print_figures("reader corpus " + o.corpus + ":", now);
    print_legend();

    int status = 0;
    if (o.write && !write_file(*o.write, ask_corpus::write_record(now))) status = 2;
    if (o.compare) {
        auto before = load_record(*o.compare);
        if (!before) return 2;
        const Comparison c = compare(*before, now, o.only.empty());
        // Questions without a counterpart fail a plain comparison, but not an update, which is
        // about to bring the record into line with the corpus.
        if (c.worse > 0 || (c.unmatched > 0 && !o.update)) status = 1;
        if (o.update) {
            // Only a recording no question reads worse on replaces the one before: questions new to the
            // corpus are recorded, those gone from it dropped, and with --only the other questions keep
            // their recorded readings.
            if (c.worse > 0) {
                std::printf("not recorded: a question reads worse\n");
            } else {
                std::map<std::string, const Scored*> fresh;
                for (const Scored& s : now) fresh.emplace(s.id, &s);
                std::vector<Scored> merged;
                // Walking the corpus rather than the old record keeps the file in corpus order and
                // leaves out the ids that are gone. For a corpus of a, b and c with only b asked,
                // b takes its new reading and a and c their recorded ones; a question neither
                // asked now nor recorded before gets no entry.
                for (const CorpusQuestion& q : *corpus) {
                    const auto f = fresh.find(q.id);
                    if (f != fresh.end()) {
                        merged.push_back(*f->second);
                    } else if (const auto old = std::ranges::find(*before, q.id, &Scored::id); old != before->end()) {
                        merged.push_back(*old);
                    }
                }
                if (!write_file(*o.compare, ask_corpus::write_record(merged))) return 2;
                std::printf("recorded %zu readings in %s\n", merged.size(), o.compare->c_str());
            }
        }
    }
    return status;
}
