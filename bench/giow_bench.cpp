// A generated schematic of 5,000 symbols and 20,000 wires: reading it into
// the drawing database (records, symbol bodies, the position lookup) and
// writing it, beside a plain copy of the same file as the physical limit.
// Rates are in bytes of drawing file per second; the last lines compare the
// read and the write with the copy, and print the floor the format itself
// sets (BM_RecordWalkFloor: the file's records walked and their fields
// converted, nothing built) and how the read divides (BM_LookupRebuild: the
// position lookup built again from the read drawing's records, the read's
// last step).  Before the runs it prints digests of the read drawing, of its
// lookup's answers and of the bytes written, to compare builds by.
//
// A drawing keeps at most 524,288 bytes of one kind of record, which is some
// 4,300 texts of one kind: the symbols carry their names in their ten bodies
// and no texts of their own, and 2,000 of the wires carry a node name.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "bench_digest.h"
#include "gedw/ged.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kSymbols = 5000;
constexpr int kWires = 20000;
constexpr int kBodies = 10;
constexpr int kNamedWires = 2000;
const std::string kPath = qls_scratch::scratch_dir() + "/bench_giow.gdf";
const std::string kWritten = qls_scratch::scratch_dir() + "/bench_giow_written.gdf";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_giow_copy.gdf";

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

void add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b, int width) {
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_line_set_width(h, type, id, width);
  gio_rec_connect(h, type, id, false);
}

// A body drawn as a box with an arc and its name.
gio_record_id add_body(gio_drawing_handle h, int n) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, {48, 32});
  add_line(h, GIO_HLINE, {8, 8}, {40, 8}, 0);
  add_line(h, GIO_HLINE, {8, 24}, {40, 24}, 0);
  add_line(h, GIO_VLINE, {8, 8}, {8, 24}, 0);
  gio_record_id arc = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, arc, {40, 16}, 8, 270, 180);
  gio_arc_set_points(h, arc, {40, 8}, {40, 24});
  gio_rec_connect(h, GIO_ARC, arc, false);
  std::string name = "gate" + std::to_string(n);
  gio_record_id t = gio_text_create(h, GIO_TEXT, {10, 12}, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return symbol;
}

// The schematic: symbols on a grid in groups of one body, wires between
// them, every fifth horizontal wire named.
void generate() {
  ged_catch_point point;
  ged_status status = ged_run_caught(point, [&] {
    gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, kPath.c_str());
    gio_db_set_sheet_name(h, 'H');
    for (int b = 0; b < kBodies; ++b) {
      gio_record_id first = add_body(h, b);
      for (int i = 0; i < kSymbols / kBodies; ++i) {
        int n = b * (kSymbols / kBodies) + i;
        gio_record_id s = i == 0 ? first : gio_rec_create(h, GIO_SYMBOL);
        if (i != 0) gio_sym_set_graph_rec_id(h, s, gio_sym_get_graph_rec_id(h, first));
        gio_sym_set_loc(h, s, {32 + (n % 80) * 96, 32 + (n / 80) * 112});
        gio_sym_set_orientation(h, s, n % 8);
        gio_rec_connect_end(h, GIO_SYMBOL, s);
      }
    }
    for (int w = 0; w < kWires / 2; ++w) {
      int x = 80 + (w % 100) * 76, y = 20 + (w / 100) * 70;
      add_line(h, GIO_HLINE, {x, y}, {x + 40, y}, w % 7 == 0 ? 1 : 0);
      add_line(h, GIO_VLINE, {x + 40, y}, {x + 40, y + 50}, 0);
      if (w % (kWires / 2 / kNamedWires) != 0) continue;
      gio_record_id line = gio_rec_list_last(h, GIO_HLINE);
      std::string name = "n";
      name += std::to_string(w);
      gio_record_id t = gio_text_create(h, GIO_LINETEXT, {x + 2, y + 2}, 1, 0, 8, 1, 1, GIO_ATTR_NODE_NAME, 0, "",
                                        name.c_str());
      gio_rec_set_parent(h, GIO_LINETEXT, t, GIO_HLINE, line);
      gio_rec_connect(h, GIO_LINETEXT, t, false);
    }
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  if (status != 0) std::fprintf(stderr, "generating the schematic failed: %s\n", ged_u_err_last_msg());
}

// Digests of what a read builds and a write gives, printed before the timed
// runs so that a change to the reader or the writer shows in them: every
// drawable record of the sheet in list order (its id, state and fields, line
// texts with their lines), then the position lookup through point, first-hit
// and area queries, the found records in the order the band walks give them.
struct digest : bench_digest::fnv {
  void add(std::uint64_t v) { word(v); }
  void add(gio_point p) {
    add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)));
    add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)));
  }
  void add(const char* text) {
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) add(static_cast<std::uint64_t>(*c));
    add(0xFFull);
  }
};

void add_text(digest& d, gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  d.add(id);
  d.add(gio_rec_get_state(h, type, id));
  d.add(gio_text_get_start_point(h, type, id));
  d.add(static_cast<std::uint64_t>(gio_text_get_attr_type(h, type, id)));
  d.add(static_cast<std::uint64_t>(gio_text_get_orientation(h, type, id)));
  d.add(gio_text_get_text(h, type, id));
}

std::uint64_t record_digest(gio_drawing_handle h, long* count) {
  digest d;
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) {
      ++*count;
      d.add(static_cast<std::uint64_t>(type) << 16 | id);
      d.add(gio_rec_get_state(h, type, id));
      if (type >= GIO_HLINE && type <= GIO_ARC) {
        gio_point a{}, b{};
        gio_line_get_points(h, type, id, &a, &b);
        d.add(a);
        d.add(b);
        d.add(static_cast<std::uint64_t>(gio_line_get_width(h, type, id)));
        d.add(static_cast<std::uint64_t>(gio_line_get_style(h, type, id)));
        int dot1 = 0, dot2 = 0;
        gio_line_get_dots(h, type, id, &dot1, &dot2);
        d.add(static_cast<std::uint64_t>(dot1 * 4 + dot2));
      }
      if (type == GIO_HLINE || type == GIO_VLINE)
        for (gio_record_id t = gio_rec_first_kid(h, type, id, GIO_LINETEXT); t != 0;
             t = gio_rec_next(h, GIO_LINETEXT, t)) {
          ++*count;
          add_text(d, h, GIO_LINETEXT, t);
        }
      if (type == GIO_TEXT) add_text(d, h, type, id);
      if (type == GIO_SYMBOL) {
        d.add(gio_sym_get_loc(h, id));
        d.add(static_cast<std::uint64_t>(gio_sym_get_orientation(h, id)));
        d.add(gio_sym_get_graph_rec_id(h, id));
      }
    }
  return d.value;
}

std::uint64_t lookup_digest(gio_drawing_handle h, long* hits) {
  digest d;
  auto take_found = [&] {
    for (gio_record_id f = gio_rec_first(h, GIO_FIND); f != 0; f = gio_rec_next(h, GIO_FIND, f)) {
      gio_record_type type = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(h, GIO_FIND, f, &type, &id);
      d.add(static_cast<std::uint64_t>(type) << 16 | id);
      ++*hits;
    }
    gio_rec_delete_list(h, GIO_FIND);
    gio_find_end(h);
  };
  // Points on the wires' grid and off it, the first hit and every hit.
  for (int y = 0; y < 7200; y += 35)
    for (int x = 0; x < 7800; x += 38) {
      gio_record_type type = 0;
      d.add(gio_find_record(h, GIO_ALL_DRAWABLE, {x, y}, &type));
      d.add(static_cast<std::uint64_t>(type));
      if ((x / 38 + y / 35) % 4 != 0) continue;
      gio_find_begin(h);
      d.add(static_cast<std::uint64_t>(gio_find_records(h, GIO_ALL_DRAWABLE, {x, y})));
      take_found();
    }
  // Areas of several sizes, touched and enclosed.
  for (int k = 0; k < 120; ++k) {
    const int x = (k * 613) % 7600, y = (k * 389) % 7000, size = 20 + (k % 6) * 90;
    const gio_rect r{x, y, x + size, y + size / 2};
    for (const bool enclosed : {false, true}) {
      gio_record_type type = 0;
      d.add(gio_find_record_area(h, GIO_ALL_DRAWABLE, r, enclosed, &type));
      d.add(static_cast<std::uint64_t>(type));
      gio_find_begin(h);
      d.add(static_cast<std::uint64_t>(gio_find_records_area(h, GIO_ALL_DRAWABLE, r, enclosed)));
      take_found();
    }
  }
  return d.value;
}

std::uint64_t file_digest(const std::string& path, long* bytes) {
  digest d;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
    d.add(static_cast<std::uint64_t>(c));
    ++*bytes;
  }
  std::fclose(f);
  return d.value;
}

// A new instance holding the bench's drawing, read as the editor reads it;
// the caller runs it under its catch point.
inline gio_drawing_handle read_bench_drawing(ged_catch_point& point) {
  const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
  gio_db_set_drawing_name(h, kPath.c_str());
  gio_read_drawing(h, false);
  return h;
}

// Reads the drawing, digests it and its lookup, writes it and digests the
// bytes written: one line the timed runs can be compared by.
void print_digests() {
  ged_catch_point point;
  long records = 0, hits = 0, bytes = 0;
  std::uint64_t of_records = 0, of_lookup = 0;
  ged_status status = ged_run_caught(point, [&] {
    gio_drawing_handle h = read_bench_drawing(point);
    of_records = record_digest(h, &records);
    gio_db_set_drawing_name(h, kWritten.c_str());
    gio_write_drawing(h);
    of_lookup = lookup_digest(h, &hits);
    gio_db_delete_instance(h, false);
  });
  if (status != 0) {
    std::printf("digests: the read failed: %s\n", ged_u_err_last_msg());
    return;
  }
  const std::uint64_t of_file = file_digest(kWritten, &bytes);
  std::printf("read: %ld records, digest %016llx; lookup: %ld found, digest %016llx; written: %ld bytes, digest "
              "%016llx\n",
              records, static_cast<unsigned long long>(of_records), hits, static_cast<unsigned long long>(of_lookup),
              bytes, static_cast<unsigned long long>(of_file));
}

void BM_ReadDrawing(benchmark::State& state) {
  for (auto _ : state) {
    ged_catch_point point;
    gio_drawing_handle h = 0;
    ged_status status = ged_run_caught(point, [&] { h = read_bench_drawing(point); });
    state.PauseTiming();
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
    if (h != 0) gio_db_delete_instance(h, false);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

// The read's last step alone: the position lookup of the read drawing
// emptied and built again from its records, as the read ends.
void BM_LookupRebuild(benchmark::State& state) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] { h = read_bench_drawing(point); });
  for (auto _ : state) {
    ged_status status = ged_run_caught(point, [&] { gio_find_restart(h); });
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
  }
  if (h != 0) gio_db_delete_instance(h, false);
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

void BM_WriteDrawing(benchmark::State& state) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] {
    h = read_bench_drawing(point);
    gio_db_set_drawing_name(h, kWritten.c_str());
  });
  for (auto _ : state) {
    ged_status status = ged_run_caught(point, [&] { gio_write_drawing(h); });
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
  }
  if (h != 0) gio_db_delete_instance(h, false);
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

// The plain copy's two halves, summed over every copy of every repetition:
// the read of the file and the write of the copy (truncating the last copy,
// writing it, closing it), each in wall and thread CPU time.  They show what
// the copy's wall time holds beside its CPU time.
struct copy_halves {
  double read_wall = 0, read_cpu = 0, write_wall = 0, write_cpu = 0;
  long copies = 0;
};
copy_halves plain_copy_halves;

using bench_verdict::clock_ms;

void BM_PlainCopy(benchmark::State& state) {
  std::vector<char> buffer;
  copy_halves& halves = plain_copy_halves;
  for (auto _ : state) {
    const double wall0 = clock_ms(CLOCK_MONOTONIC), cpu0 = clock_ms(CLOCK_THREAD_CPUTIME_ID);
    std::FILE* in = std::fopen(kPath.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fclose(in);
    const double wall1 = clock_ms(CLOCK_MONOTONIC), cpu1 = clock_ms(CLOCK_THREAD_CPUTIME_ID);
    std::FILE* out = std::fopen(kCopy.c_str(), "wb");
    std::fwrite(buffer.data(), 1, got, out);
    std::fclose(out);
    halves.read_wall += wall1 - wall0;
    halves.read_cpu += cpu1 - cpu0;
    halves.write_wall += clock_ms(CLOCK_MONOTONIC) - wall1;
    halves.write_cpu += clock_ms(CLOCK_THREAD_CPUTIME_ID) - cpu1;
    ++halves.copies;
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

// The floor the format sets: the file read whole as the copy reads it and
// walked record by record, each label checked and each field converted as
// the reader converts it (points, flags, lengths, texts copied out whole),
// without making a record or entering one in the position lookup.
class RecordWalk {
 public:
  explicit RecordWalk(const std::vector<unsigned char>& bytes) : b_(bytes) {}
  // False when the walk did not end on the closing label.
  bool run() {
    pos_ = 8;  // the file's type and version header
    u8();      // the machine that wrote the file
    if (!label(kInfo) || u8() != 3) return false;
    sum_ += u8() + u8() + u8();
    if (!label(kGraph) || !graph()) return false;
    while (label(kSymbolGroup)) {
      if (!label(kGraph) || !graph()) return false;
      while (label(kSymbol)) {
        sum_ += point() + u8();
        ++records_;
        if (label(kSymTexts)) texts(kSymTexts);
        if (label(kPropTexts)) texts(kPropTexts);
      }
    }
    return label(kEnd) && pos_ == b_.size();
  }
  long records() const { return records_; }
  long sum() const { return sum_; }

 private:
  static constexpr int kInfo = 101, kGraph = 102, kSymbolGroup = 103, kSymTexts = 104, kLineTexts = 105,
                       kSheetSize = 106, kHLine = 107, kVLine = 108, kDLine = 109, kArc = 110, kCircle = 111,
                       kPinStub = 112, kText = 113, kSymbol = 114, kShortString = 115, kEnd = 116, kPropTexts = 117,
                       kString = 118;
  int next() const { return pos_ < b_.size() ? b_[pos_] : 127; }
  bool label(int l) {
    if (next() != l) return false;
    ++pos_;
    return true;
  }
  int u8() { return pos_ < b_.size() ? b_[pos_++] : 0; }
  int u16() {
    int lo = u8();
    return lo | (u8() << 8);
  }
  int s16() { return static_cast<std::int16_t>(u16()); }
  long point() {
    long x = s16();
    return x * 3 + s16();
  }
  bool string(char* target) {
    int length = 0;
    if (label(kString)) {
      length = u16();
    } else if (label(kShortString)) {
      length = u8();
    } else {
      target[0] = '\0';
      return false;
    }
    if (length > 2047 || pos_ + static_cast<std::size_t>(length) + 1 > b_.size()) return false;
    std::memcpy(target, b_.data() + pos_, static_cast<std::size_t>(length));
    target[length] = '\0';
    pos_ += static_cast<std::size_t>(length) + 1;
    sum_ += length + target[0];
    return true;
  }
  // One text record of a group (or of the graph for group 0).
  void text(int group, bool first) {
    int attr = u8();
    int font = u8();
    sum_ += attr + font + point() + u16();
    if (font >= 4) string(text_);
    // The parameter texts keep their size: in the graph, as property texts
    // and as the free text that ends a line texts group.
    const bool fixed = (attr == 50 || attr == 55) && (group == 0 || group == kPropTexts || (group == kLineTexts && !first));
    if (font >= 4 || fixed) sum_ += s16() + s16();
    string(text_);
    if (group == kPropTexts) {
      sum_ += s16();
    } else if (next() == kString || next() == kShortString) {
      string(alt_);
    }
    ++records_;
    if (next() == kPinStub) {
      ++pos_;
      sum_ += point();
      ++records_;
    }
  }
  void texts(int group) {
    for (bool first = true; label(kText); first = false) text(group, first);
  }
  bool graph() {
    if (!label(kSheetSize)) return false;
    sum_ += u16() + u16();
    for (int l : {kHLine, kVLine, kDLine})
      while (label(l)) {
        sum_ += point() + point() + u16();
        ++records_;
        if (l != kDLine && label(kLineTexts)) texts(kLineTexts);
      }
    while (label(kArc)) {
      sum_ += point() + point() + point() + u16() + u16() + s16() + u16();
      ++records_;
    }
    while (label(kCircle)) {
      sum_ += point() + u16() + u16();
      ++records_;
    }
    texts(0);
    return true;
  }

  const std::vector<unsigned char>& b_;
  std::size_t pos_ = 0;
  long records_ = 0;
  long sum_ = 0;
  char text_[2048] = "";
  char alt_[2048] = "";
};

void BM_RecordWalkFloor(benchmark::State& state) {
  std::vector<unsigned char> buffer;
  long records = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(kPath.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), in));
    std::fclose(in);
    RecordWalk walk(buffer);
    if (!walk.run()) {
      state.SkipWithError("the record walk did not end on the closing label");
      break;
    }
    records = walk.records();
    benchmark::DoNotOptimize(walk.sum());
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

}  // namespace

// Files written to disk are slowed now and then by the disk writing back
// earlier ones: each runs five times for a second and the medians compare.
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_RecordWalkFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_LookupRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

namespace {

// The closing comparisons, real then CPU time, and the verdicts.
void finish(const bench_verdict::MedianReporter& r) {
  if (r.has("BM_PlainCopy"))
    for (const bool real : {true, false}) {
      const double copy = real ? r.real("BM_PlainCopy") : r.cpu("BM_PlainCopy");
      if (copy <= 0) continue;
      for (const char* name : {"BM_ReadDrawing", "BM_WriteDrawing"}) {
        if (!r.has(name)) continue;
        const double t = real ? r.real(name) : r.cpu(name);
        std::printf("%-16s %-4s %8.3f ms, plain copy %8.3f ms: ratio %.2f (target 5)\n", name, real ? "real" : "cpu", t,
                    copy, t / copy);
      }
    }
  const copy_halves& halves = plain_copy_halves;
  if (halves.copies > 0) {
    const double n = static_cast<double>(halves.copies);
    const double waited = (halves.read_wall + halves.write_wall - halves.read_cpu - halves.write_cpu) / n;
    std::printf("plain copy halves (mean of %ld copies): read %.3f ms real, %.3f ms cpu; write (truncate, write, "
                "close) %.3f ms real, %.3f ms cpu; %.3f ms a copy off the CPU%s\n",
                halves.copies, halves.read_wall / n, halves.read_cpu / n, halves.write_wall / n, halves.write_cpu / n,
                waited,
                waited > 0.5 * (halves.read_cpu + halves.write_cpu) / n
                    ? ": the copy's wall time holds waits (the disk taking the last copy's pages, other processes) "
                      "that its CPU time does not, so its wall ratio is the lower one; the read waits for nothing"
                    : "");
  }
  for (const char* name : {"BM_ReadDrawing", "BM_WriteDrawing"})
    if (r.has(name) && r.has("BM_PlainCopy"))
      bench_verdict::print_times(std::string(name) + " beside plain copy", r.real(name), r.real("BM_PlainCopy"),
                                 r.cpu(name), r.cpu("BM_PlainCopy"), 5);
  const char* floor = "BM_RecordWalkFloor";
  if (r.has(floor) && r.has("BM_PlainCopy") && r.real("BM_PlainCopy") > 0 && r.cpu("BM_PlainCopy") > 0 &&
      r.real(floor) > 0 && r.cpu(floor) > 0)
    std::printf("floor: %.3f ms real, %.3f ms cpu = %.1fx / %.1fx the plain copy (the read at %.1fx / %.1fx, the "
                "write at %.1fx / %.1fx its floor): every labelled record of the file is walked, its label checked "
                "and its fields converted one by one, without building the database or its position lookup\n",
                r.real(floor), r.cpu(floor), r.real(floor) / r.real("BM_PlainCopy"),
                r.cpu(floor) / r.cpu("BM_PlainCopy"), r.real("BM_ReadDrawing") / r.real(floor),
                r.cpu("BM_ReadDrawing") / r.cpu(floor), r.real("BM_WriteDrawing") / r.real(floor),
                r.cpu("BM_WriteDrawing") / r.cpu(floor));
  // How the read's time divides: the lookup rebuild that ends it, and the
  // records read and built before it.
  const char* rebuild = "BM_LookupRebuild";
  if (r.has(rebuild) && r.has("BM_ReadDrawing") && r.has("BM_PlainCopy") && r.real("BM_PlainCopy") > 0 &&
      r.cpu("BM_PlainCopy") > 0)
    std::printf("read parts: the lookup rebuild %.3f ms real, %.3f ms cpu = %.1fx / %.1fx the plain copy; the records "
                "read and built before it %.3f ms real, %.3f ms cpu = %.1fx / %.1fx: every record of the file is made "
                "in its pool and every drawable one entered in each band its border spans, in key order\n",
                r.real(rebuild), r.cpu(rebuild), r.real(rebuild) / r.real("BM_PlainCopy"),
                r.cpu(rebuild) / r.cpu("BM_PlainCopy"), r.real("BM_ReadDrawing") - r.real(rebuild),
                r.cpu("BM_ReadDrawing") - r.cpu(rebuild),
                (r.real("BM_ReadDrawing") - r.real(rebuild)) / r.real("BM_PlainCopy"),
                (r.cpu("BM_ReadDrawing") - r.cpu(rebuild)) / r.cpu("BM_PlainCopy"));
}

}  // namespace

int main(int argc, char** argv) {
  MwSetMessageBoxHook(quiet_box);
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  generate();
  std::printf("schematic: %d symbols, %d wires, %ld bytes\n", kSymbols, kWires, file_size(kPath));
  print_digests();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  gedutil_qls_exit();
  for (const std::string& p : {kPath, kWritten, kCopy}) std::remove(p.c_str());
  return 0;
}
