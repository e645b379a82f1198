// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/class_summary.h"

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>

#include "content/practice_text.h"
#include "platform/cp852.h"
#include "stats/learner_name.h"

namespace drux::stats {
namespace {

// Reads the exercise and key record files under the given folders and sums them up by learner and
// for the whole class. Lines splits a file into lines, and Reader parses them, finds the learner
// of each row and adds the row to that learner's working data. When the files are read, finish
// turns this data into medians, changes, weak keys and day figures. The learners are then sorted,
// and pairs that may be one person are listed by their places in the sorted list.
constexpr std::string_view kExerciseFile = "DRUXZGOD.CSV";
constexpr std::string_view kKeyFile = "DRUXTIPK.CSV";

// A key's strokes older than this many later strokes of the same key weigh
// 2^-40 in the estimate: they are dropped, so that a key typed for three
// years costs no more memory than one typed for a month.
constexpr double kKeptStrokes = 40 * kHalfLifeStrokes;

constexpr std::size_t kBlock = 64 * 1024;
// Longer lines are no rows of ours: skipped as malformed, not held.
constexpr std::size_t kLongestLine = 1024;

// Lines of a file from its start, read a block at a time.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd) {}
  // False at the end; a line too long to be a row comes back as one
  // `too_long` line.
  bool next(std::string_view& line, bool& too_long) {
    // The line handed out points into buffer_, so it holds only until the next call, which may
    // move or refill the buffer.
    too_long = false;
    for (;;) {
      const char* base = buffer_.data() + used_;
      const std::size_t left = buffer_.size() - used_;
      if (const void* nl = std::memchr(base, '\n', left)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
        line = {base, length};
        used_ += length + 1;
        too_long = skipping_;
        skipping_ = false;
        return true;
      }
      if (at_end_) {
        // A last line without a newline still counts. If skipping_ is set, the end of an overlong
        // line was reached with nothing left in the buffer, and it must be reported once before
        // the end is.
        if (left == 0 && !skipping_) return false;
        line = {base, left};
        used_ = buffer_.size();
        too_long = skipping_;
        skipping_ = false;
        return true;
      }
      buffer_.erase(0, used_);
      used_ = 0;
      // No newline is in sight and more than kLongestLine bytes wait: they are thrown away, and
      // skipping_ remembers it until the newline comes. What is then handed out is just the tail
      // of the line, marked too_long.
      if (buffer_.size() > kLongestLine) {
        skipping_ = true;
        buffer_.clear();
      }
      const std::size_t had = buffer_.size();
      buffer_.resize(had + kBlock);
      ssize_t n;
      do n = ::read(fd_, buffer_.data() + had, kBlock);
      while (n < 0 && errno == EINTR);
      // A read may bring less than a block, so the buffer shrinks to what came. A failure gives
      // -1, taken as 0 here, and ends the file like its proper end.
      buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      if (n <= 0) at_end_ = true;
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t used_ = 0;
  bool skipping_ = false;
  bool at_end_ = false;
};

// One key's recent observations, oldest first, and how many strokes it had
// in all. A row older than those kept (a learner's rows in two folders, a
// file sorted newest first) goes in at its time, so the newest are kept.
struct KeyTrack {
  std::vector<KeyObservation> kept;
  std::vector<std::int64_t> times;  // of `kept`, seconds since day 0
  std::size_t first = 0;
  double kept_strokes = 0;
  std::uint64_t strokes = 0;

  // `kept` and `times` run in parallel, and entries before `first` are dropped but not yet erased.
  // The search starts at `first`, so a row older than those kept goes in there; rows of equal time
  // stay in the order read.
  void add(const KeyObservation& o, std::int64_t when) {
    const double n = static_cast<double>(o.hits) + o.misses;
    const auto at =
        std::upper_bound(times.begin() + static_cast<std::ptrdiff_t>(first), times.end(), when);
    kept.insert(kept.begin() + (at - times.begin()), o);
    times.insert(at, when);
    kept_strokes += n;
    strokes += o.hits + std::uint64_t{o.misses};
    for (;;) {
      const auto& oldest = kept[first];
      const double oldest_n = static_cast<double>(oldest.hits) + oldest.misses;
      // The oldest row goes only if the others still hold kKeptStrokes without it, and one row is
      // left in every case, however large.
      if (first + 1 >= kept.size() || kept_strokes - oldest_n < kKeptStrokes) break;
      kept_strokes -= oldest_n;
      ++first;
    }
    // Erasing moves the whole vector, so it waits until more than half is dead: 65 dropped of 129
    // are erased, 65 of 130 are not yet.
    if (first > 64 && first * 2 > kept.size()) {
      kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
      times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(first));
      first = 0;
    }
  }
  KeyEstimate estimate() const {
    KeyEstimate e = estimate_key(std::span(kept).subspan(first));
    // estimate_key sees the kept rows alone; the full count, dropped rows included, is put in
    // afterwards.
    e.strokes = strokes;
    return e;
  }
};

struct Done {
  long day;
  int second;
  double speed;
  double error_percent;
  bool operator<(const Done& o) const { return day != o.day ? day < o.day : second < o.second; }
};

struct DayTotals {
  double speed_sum = 0;
  int exercises = 0;
  std::int64_t strokes = 0, errors = 0;
};

struct Learner {
  LearnerSummary summary;
  std::vector<Done> recent;  // the latest 2 kClassRecent, oldest first
  std::bitset<30> days_seen;
  std::map<long, DayTotals> days;
  std::unique_ptr<std::array<KeyTrack, 256>> keys;
};

struct Reader {
  explicit Reader(const ClassOptions& o) : options(o) {}
  const ClassOptions& options;
  ClassSummary out;
  std::vector<Learner> learners;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::string> fields;
  // Rows come in runs of one learner: the last one found is looked at
  // first, by the name as the file spells it, so that a run costs no
  // conversion.
  std::string last_account, last_utf8, last_name;
  // A place in `learners`, not a pointer: the vector moves its elements as it grows.
  std::size_t last_learner = 0;
  bool have_last = false;

  // The learner of a row; `last_name` is then the name in code page 852.
  std::size_t learner_of(const std::string& account, const std::string& utf8_name) {
    if (have_last && account == last_account && utf8_name == last_utf8) return last_learner;
    std::string name = cp852::from_utf8(utf8_name);
    std::string match = learner_match_key(name);
    // With by_account a named account is one learner, whatever names it typed. Otherwise the
    // name's match key is part of the identity, so one account may hold several learners. The
    // different separators keep the two kinds of identity apart.
    std::string id =
        options.by_account && !account.empty() ? account + '\n' : account + '\t' + match;
    auto [it, added] = index.try_emplace(std::move(id), learners.size());
    if (added) {
      learners.emplace_back();
      auto& s = learners.back().summary;
      s.account = account;
      s.match = std::move(match);
      s.name = name;
    }
    auto& spellings = learners[it->second].summary.spellings;
    if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
      spellings.push_back(name);
    last_account = account;
    last_utf8 = utf8_name;
    last_name = std::move(name);
    last_learner = it->second;
    have_last = true;
    return it->second;
  }

  void bad_row(const std::filesystem::path& file, long line) {
    ++out.malformed;
    if (out.malformed_rows.size() < kNamedBadRows) out.malformed_rows.push_back({file, line});
  }

  bool in_period(long day) const { return day >= options.first_day && day <= options.last_day; }

  void exercise(const ExerciseRecord& r, const std::filesystem::path& file) {
    Learner& l = learners[learner_of(r.account, r.learner)];
    auto& s = l.summary;
    ++s.exercises;
    const Done done{r.day, r.second_of_day, r.gross_speed,
                    r.strokes > 0 ? r.errors * 100.0 / r.strokes : 0.0};
    // Files come in no promised order of time, so the latest row is found by comparison. Day 0
    // means no row yet, and of two rows at the same second the one read later wins.
    if (s.last_day == 0 || !(done < Done{s.last_day, s.last_second, 0, 0})) {
      s.last_day = r.day;
      s.last_second = r.second_of_day;
      s.name = last_name;
      s.last_program = r.program;
      s.last_exercise = r.exercise;
      // An account counted as one learner goes by the name it typed last.
      if (options.by_account && !s.account.empty()) s.match = learner_match_key(last_name);
      if (s.exercises_file != file) {
        s.exercises_file = file;
        s.keys_file = file.parent_path() / kKeyFile;
      }
    }
    auto& recent = l.recent;
    recent.insert(std::upper_bound(recent.begin(), recent.end(), done), done);
    // Past the limit the earliest goes, which may be the row just put in.
    if (recent.size() > 2 * kClassRecent) recent.erase(recent.begin());
    const long age = options.last_day - r.day;
    // read_file has passed only days up to last_day, so the age is not negative and can index the
    // bits. With last_day 100, day 71 has age 29 and counts, day 70 does not; the week begins at
    // day 94.
    if (age < 30) {
      l.days_seen.set(static_cast<std::size_t>(age));
      s.minutes_30 += r.seconds / 60;
      if (age < 7) s.minutes_7 += r.seconds / 60;
    }
    for (std::size_t p = 0; p < kClassPrograms.size(); ++p)
      if (r.program == kClassPrograms[p]) s.furthest[p] = std::max(s.furthest[p], r.exercise);
    auto& d = l.days[r.day];
    d.speed_sum += r.gross_speed;
    ++d.exercises;
    d.strokes += r.strokes;
    d.errors += r.errors;
  }

  void key(const KeyRecord& r, const std::filesystem::path& file) {
    Learner& l = learners[learner_of(r.account, r.learner)];
    if (l.summary.keys_file.empty()) {
      l.summary.keys_file = file;
      l.summary.exercises_file = file.parent_path() / kExerciseFile;
    }
    // Through unsigned char, because a letter above 127 could be a negative index as a plain char.
    const auto k = static_cast<unsigned char>(content::key_of(r.ch));
    if (!l.keys) l.keys = std::make_unique<std::array<KeyTrack, 256>>();
    (*l.keys)[k].add({r.hits, r.misses, r.median_ms},
                     std::int64_t{r.day} * 86400 + r.second_of_day);
    auto& c = out.keys[k];
    c.hits += r.hits;
    c.misses += r.misses;
  }

  void read_file(int fd, const std::filesystem::path& path, bool exercises) {
    ++out.files;
    Lines lines(fd);
    std::string_view line;
    bool too_long = false;
    long number = 0;
    while (lines.next(line, too_long)) {
      // Headers, blank and overlong lines are counted too, so that a malformed row is named by its
      // true place in the file.
      ++number;
      if (too_long) {
        bad_row(path, number);
        continue;
      }
      // In a file with CR LF endings a blank line arrives as a lone "\r". It is no malformed row.
      if (line.empty() || line == "\r" || is_history_header(line)) continue;
      if (exercises) {
        if (auto r = parse_exercise_row(line, fields)) {
          if (in_period(r->day)) exercise(*r, path);
        } else {
          bad_row(path, number);
        }
      } else if (auto r = parse_key_row(line, fields)) {
        if (in_period(r->day)) key(*r, path);
      } else {
        bad_row(path, number);
      }
    }
  }

  void finish(Learner& l) {
    auto& s = l.summary;
    s.days_30 = static_cast<int>(l.days_seen.count());
    for (std::size_t age = 0; age < 7; ++age) s.days_7 += l.days_seen[age] ? 1 : 0;
    const auto& recent = l.recent;
    // The latest kClassRecent exercises give the present figures, the older ones the figures to
    // compare with: with kClassRecent + 3 exercises the first 3 are the older ones. With no older
    // ones their median is empty and no change is set.
    const std::size_t split = recent.size() > kClassRecent ? recent.size() - kClassRecent : 0;
    std::vector<double> speeds, errors, speeds_before, errors_before;
    for (std::size_t i = 0; i < recent.size(); ++i) {
      (i < split ? speeds_before : speeds).push_back(recent[i].speed);
      (i < split ? errors_before : errors).push_back(recent[i].error_percent);
    }
    s.speed = median_of(speeds);
    s.error_percent = median_of(errors);
    if (const auto before = median_of(speeds_before); before && s.speed)
      s.speed_change = *s.speed - *before;
    if (const auto before = median_of(errors_before); before && s.error_percent)
      s.error_change = *s.error_percent - *before;
    // The target is a fraction and the median a percentage: a target of 0.02 is met by a median of
    // 1.5.
    if (s.error_percent) s.target_met = *s.error_percent <= options.error_target * 100;
    if (l.keys) {
      std::array<KeyEstimate, 256> estimates{};
      std::string typed;
      for (std::size_t k = 0; k < 256; ++k) {
        const auto& track = (*l.keys)[k];
        if (track.strokes == 0) continue;
        estimates[k] = track.estimate();
        typed += static_cast<char>(k);
      }
      // The keys the learner typed are the keys the learner was taught.
      s.weak_keys = weakest_keys(estimates, typed, options.error_target, kClassWeakKeys);
      l.keys.reset();
    }
    // The map gives the days in ascending order. Speed is the plain mean over exercises, but
    // errors are weighed by strokes: 5 in 100 and 5 in 900 make 10 in 1000, 1 percent, not the
    // mean of the two rates.
    for (const auto& [day, d] : l.days)
      s.days.push_back({day, d.speed_sum / d.exercises,
                        d.strokes > 0 ? static_cast<double>(d.errors) * 100.0 / d.strokes : 0.0});
    l.days.clear();
  }
};

}  // namespace

std::optional<double> median_of(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // For an even count the two middle values are averaged: 1, 3, 4, 10 give 3.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// True for one letter changed, added or left out; equal names give false. After the common start
// the rests must agree: "ana" and "anna" part at index 2, and "a" equals "a" once the extra "n" is
// passed over. Two exchanged neighbours, "ab" and "ba", are two changes and give false.
bool one_letter_apart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1 || a == b) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return a.substr(i + 1) == b.substr(i + 1);
  return a.substr(i) == b.substr(i + 1);
}

ClassSummary summarise_class(const std::vector<std::filesystem::path>& folders,
                             const ClassOptions& options) {
  Reader reader(options);
  // Exercise files first: a learner's latest drive A is known before the
  // key rows come.
  std::vector<std::pair<std::filesystem::path, bool>> order;
  auto walk = platform::walk_record_files(
      folders, {kExerciseFile, kKeyFile}, [&](int fd, const std::filesystem::path& path) {
        std::string name = path.filename().string();
        // In capitals, so that a name in small letters is still known as the exercise file; other
        // names are read as key files.
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        reader.read_file(fd, path, name == kExerciseFile);
      });
  reader.out.unreadable = std::move(walk.unreadable);
  for (auto& l : reader.learners) {
    reader.finish(l);
    reader.out.learners.push_back(std::move(l.summary));
  }
  for (std::size_t k = 0; k < 256; ++k) {
    const auto& c = reader.out.keys[k];
    if (c.hits + c.misses == 0) continue;
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    // The class sums have 64 bits, an observation 32: a larger sum stays at the maximum, where a
    // bare cast would turn 4294967296 into 0.
    const KeyObservation all{static_cast<std::uint32_t>(std::min(c.hits, most)),
                             static_cast<std::uint32_t>(std::min(c.misses, most)), std::nullopt};
    reader.out.estimates[k] = estimate_key(std::span(&all, 1));
  }
  auto& learners = reader.out.learners;
  // This has to come before the search for duplicates, which records places in this order; sorting
  // again later would make those pairs name other learners.
  std::sort(learners.begin(), learners.end(), [](const auto& a, const auto& b) {
    return a.account != b.account ? a.account < b.account : a.match < b.match;
  });
  for (std::size_t i = 0; i < learners.size(); ++i)
    for (std::size_t j = i + 1; j < learners.size(); ++j) {
      const auto& a = learners[i];
      const auto& b = learners[j];
      // Within one account names one letter apart are paired, flagged true; across accounts equal
      // match keys are, flagged false, unless accounts stand for learners.
      if (a.account == b.account && one_letter_apart(a.match, b.match))
        reader.out.duplicates.push_back({i, j, true});
      else if (a.account != b.account && a.match == b.match && !options.by_account)
        reader.out.duplicates.push_back({i, j, false});
    }
  // `out` is a member of a local, so without the move it would be copied.
  return std::move(reader.out);
}

}  // namespace drux::stats
