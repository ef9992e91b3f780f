// The window program: its command line and window, the application state with its pages and the
// channel on which worker threads report, the per-frame update, the navigation pages, and the theme
// with the six embedded faces. Everything here but the threads and the channel runs on the main thread.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compute.h"
#include "compute_raster.h"
#include "data.h"
#include "math_layout.h"
#include "search.h"

struct GLFWwindow;

namespace zemrak {

inline constexpr std::string_view kProgramVersion = "1.2.0";
inline constexpr std::string_view kModelId = "quantum_physics";

// ---- Command line ----------------------------------------------------------------------------------

// The values of the three value-taking options, each the argument after the option's first occurrence.
struct LaunchOptions {
    std::optional<std::string> open;
    std::optional<std::string> theme;
    std::optional<std::string> ask;
    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

enum class EntryAction : std::uint8_t { Version, Usage, Selftest, Window };

struct CommandLine {
    EntryAction action = EntryAction::Window;
    LaunchOptions options;
};

// "ZEMRAK " and the display name of this model's entry in the index, or "ZEMRAK" without one.
std::string window_title(const std::vector<IndexModel>& index);
std::string window_title();  // of the embedded index
// "zemrak-quantum-physics": the window's application id and the program name in the usage line.
std::string app_id();
std::string version_line(std::string_view title);  // without the newline
std::string usage_line();

// The arguments after the program name; one that is not UTF-8 text is skipped.
std::vector<std::string> program_arguments(int argc, const char* const* argv);
// What the arguments ask for: version beats help, help beats the self-test, which beats the window.
CommandLine read_command_line(std::span<const std::string> arguments);

// The two ways out of main that are not answered on the spot.
struct EntryPoints {
    std::function<int()> selftest;
    std::function<std::expected<void, std::string>(LaunchOptions)> window;  // returns when it closes
};

// main without the process: answers on `out`/`err` and returns the exit code.
int run_entry(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              const EntryPoints& entry);

// The program: the real self-test and window; never returns after the window has closed.
int run_program(int argc, const char* const* argv);

// ---- Threads -------------------------------------------------------------------------------------

inline constexpr std::size_t kWorkerStackSize = std::size_t{64} << 20;

// Runs `body` on a new detached thread with a stack of `stack_bytes`; false when the thread could not
// be started. A fault that escapes `body` ends the thread only: this is the worker boundary.
bool spawn_thread(std::size_t stack_bytes, std::function<void()> body);

// Runs `body` on `count` new threads with stacks of `stack_bytes` and waits until all have ended; the
// system's error when a thread could not be started (the threads already running are still awaited).
std::expected<void, std::string> run_threads(std::size_t count, std::size_t stack_bytes,
                                             const std::function<void()>& body);

// ---- The GUI context ------------------------------------------------------------------------------

// Asks the window for another frame; safe from any thread and after the window has gone (then it
// does nothing). A default handle goes nowhere.
class RedrawHandle {
public:
    RedrawHandle() = default;
    explicit RedrawHandle(std::function<void()> wake);
    void request() const;
    void close();  // the window is gone: later requests do nothing

private:
    struct Target {
        std::mutex mutex;
        std::function<void()> wake;
    };
    std::shared_ptr<Target> target_;
};

// One key press the widgets see, with its repeat flag (GLFW key codes and modifier bits).
struct KeyPress {
    int key = 0;
    int mods = 0;
    bool repeat = false;
};

// The key presses of one frame. Ctrl+K and Ctrl+Enter are taken out before any widget sees them.
struct FrameKeys {
    bool ctrl_k = false;
    bool ctrl_enter = false;         // a fresh press
    bool ctrl_enter_repeat = false;  // only repeats of a held one
    std::vector<KeyPress> presses;   // every other press and repeat, in order

    bool pressed(int key) const;        // a fresh press or a repeat of `key`
    bool enter() const;                 // Enter or keypad Enter, fresh or repeated
    bool fresh_enter() const;
};

// Key events between frames, as the window hands them on: presses are latched for one frame and
// releases wait a frame, so a key pressed and released between two frames is still seen as pressed.
class KeyLatch {
public:
    // One GLFW key event (press, repeat or release); writes the key state the widgets read into `io`.
    void key_event(ImGuiIO& io, int key, int action, int mods);
    // This frame's presses; the latch starts the next frame empty.
    FrameKeys take_frame();
    // Applies the releases that the frame just drawn has seen; true when there were any (the widgets
    // then need a frame to see them).
    bool release_held(ImGuiIO& io);

private:
    FrameKeys frame_;
    std::vector<int> releases_;
};

// Maps the toolkit's navigation keys onto GLFW key codes, as the window's key events use them.
void map_keys(ImGuiIO& io);


// ---- Results of workers ------------------------------------------------------------------------------

// Straight (not premultiplied) 8-bit RGBA pixels, as figures are drawn into.
using RgbaImage = FigureRaster;

// A GPU texture; released when the last handle goes.
struct GuiTexture {
    std::string name;  // "fig-" and the figure's slug
    ImTextureID id = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::function<void()> release;
    GuiTexture() = default;
    GuiTexture(const GuiTexture&) = delete;
    GuiTexture& operator=(const GuiTexture&) = delete;
    ~GuiTexture();
};

struct FigureView {
    FigureImage figure;
    std::shared_ptr<const GuiTexture> texture;
};

// Both kinds of message name the capability they were made for, so that a late result never lands on
// another capability's page.
struct Computed {
    std::string cap_key;
    ComputeResult result;
    std::string request_text;
    std::vector<FigureImage> figures;
    std::uint64_t generation = 0;
    bool dark = false;
};

struct FiguresRerendered {
    std::string cap_key;
    std::vector<FigureImage> figures;
    std::uint64_t generation = 0;
    bool dark = false;
};

using ResultMessage = std::variant<Computed, FiguresRerendered>;

// The result channel: unbounded, many senders, one receiver. A send after the receiver has gone is
// refused, and the message dropped.
class ResultChannel;

class ResultSender {
public:
    bool send(ResultMessage message) const;

private:
    friend std::pair<ResultSender, class ResultReceiver> make_result_channel();
    explicit ResultSender(std::shared_ptr<ResultChannel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<ResultChannel> channel_;
};

class ResultReceiver {
public:
    ResultReceiver(ResultReceiver&&) noexcept = default;
    ResultReceiver& operator=(ResultReceiver&&) noexcept;
    ~ResultReceiver();
    std::optional<ResultMessage> try_receive();

private:
    friend std::pair<ResultSender, ResultReceiver> make_result_channel();
    explicit ResultReceiver(std::shared_ptr<ResultChannel> channel) : channel_(std::move(channel)) {}
    void close();
    std::shared_ptr<ResultChannel> channel_;
};

std::pair<ResultSender, ResultReceiver> make_result_channel();

// What workers are started with and what they call, each replaceable where a test needs a fixed order
// or a fault: empty members take the program's own (a detached thread with a 64 MiB stack, the
// figures of a result and the rasteriser). `upload` makes a texture of straight RGBA pixels; without
// it (no renderer) figures get no texture.
struct WorkerHooks {
    std::function<bool(std::function<void()>)> spawn;
    std::function<std::vector<FigureImage>(const BundledModel&, std::string_view request, bool dark, float scale)>
        figures;
    std::function<std::shared_ptr<const RgbaImage>(std::string_view svg, bool dark, float scale)> rasterize;
    std::function<std::shared_ptr<const GuiTexture>(std::string_view name, const RgbaImage&)> upload;
    std::uint32_t max_texture_size = 16384;  // the renderer's limit, per side
};

// What the frame functions reach besides the state: the redraw handle for workers, this frame's latched
// keys and the worker hooks.
struct GuiContext {
    RedrawHandle redraw;
    FrameKeys keys;
    float pixel_scale = 1.0f;  // screen pixels per point
    WorkerHooks hooks;
};

// ---- Application state -----------------------------------------------------------------------------

using CapForm = CapFormInit;

// One open capability page.
struct CapPage {
    std::string cap_key;
    std::string display_title;
    std::string topic_name;
    CapForm form;
    std::vector<FigureView> figures;
    std::optional<ComputeResult> result;
    std::optional<std::string> request_text;
    const BundledModel* model = nullptr;
    const CapData* cap_data = nullptr;
    bool figures_dark = false;
    bool busy = false;
};

struct HomePage {};
struct ModelHomePage {
    std::string_view model_id;
};
using Page = std::variant<HomePage, ModelHomePage, std::unique_ptr<CapPage>>;

using CapabilityRef = std::pair<std::string, std::string>;  // (model id, capability key)

struct AppState {
    Page page = HomePage{};
    ResultSender results_tx;
    ResultReceiver results_rx;
    std::string search_text;
    std::string ask_text;
    std::optional<AskReading> ask_reading;
    std::optional<SearchFallback> search_fallback;
    std::optional<std::string> focus_input;
    std::optional<CapabilityRef> reading_capability;
    std::optional<CapabilityRef> opened_capability;
    std::size_t selected_hit = 0;
    std::uint64_t generation = 0;
    bool dark = true;
    bool focus_search = false;
    bool show_about = false;
    bool scroll_to_top = false;

    AppState(ResultSender tx, ResultReceiver rx) : results_tx(std::move(tx)), results_rx(std::move(rx)) {}
};

// The open capability page, or nullptr on the other pages.
CapPage* capability_page(AppState& state);
const CapPage* capability_page(const AppState& state);

// Creates the state on the main thread once the window and the toolkit exist: fonts, theme, channel,
// warm-up thread, then the question or the page asked for on the command line.
std::unique_ptr<AppState> create_app(GuiContext& gui, LaunchOptions options);

// The warm-up thread's body: loads the model and builds the search index before the user needs them.
void warm_up();

// ---- Theme and fonts --------------------------------------------------------------------------------

ImU32 to_u32(Rgba c);
ImVec4 to_vec4(Rgba c);
// The colour with its alpha replaced by round(255 x factor): a translucent tint in straight alpha.
Rgba with_alpha(Rgba c, float factor);

struct Palette {
    Rgba page_bg, faint_bg, card_bg, border, text, weak_text, accent, good, bad, input_bg;
};

const Palette& palette_for(bool dark);

// Sets the toolkit's style to the dark or light look with the palette put in, and the spacing.
void apply_theme(bool dark);
// Whether the toolkit's current style is a dark one (its own default style is).
bool style_is_dark();

// Font families, each a chain of faces tried in order for every character.
inline constexpr std::string_view kProportional = "proportional";
inline constexpr std::string_view kMonospace = "monospace";
inline constexpr std::string_view kBold = "bold";
inline constexpr std::string_view kMath = "math";
inline constexpr std::string_view kMathItalic = "math-it";
inline constexpr std::string_view kMathBold = "math-bf";

// Adds the six embedded faces to the atlas, baked in every family at the sizes the program draws with
// (times `pixel_scale` on a scaled screen), and makes the body font the default. Once per context.
void install_fonts(ImFontAtlas& atlas, float pixel_scale = 1.0f);

// The baked font of a family at exactly `size` points, else the smallest larger one, else the largest;
// nullptr when the family was never installed.
ImFont* family_font(std::string_view family, float size);

enum class TextStyle : std::uint8_t { Heading, Body, Button, Small, Monospace };
ImFont* style_font(TextStyle style);

// The theme button's text for the current theme.
std::string_view theme_button_label(bool dark);

// The About and theme buttons at the right end of the top bar.
void draw_about_and_theme_buttons(AppState& state, GuiContext& gui);

// A small capital heading (the whole text upper-cased) in the bold family.
void section_heading(Rgba colour, std::string_view text);

// ---- Widgets ------------------------------------------------------------------------------------------

// Items drawn in a frame, with their texts and rectangles, for tests that click or read the window.
struct ProbeItem {
    std::string text;
    ImVec2 min, max;
    std::string window;  // the window's name ("##zemrak", or the About window's title)
    bool enabled = true;
};

class UiProbe {
public:
    UiProbe();
    ~UiProbe();
    UiProbe(const UiProbe&) = delete;
    UiProbe& operator=(const UiProbe&) = delete;
    std::vector<ProbeItem> items;
    const ProbeItem* find(std::string_view text) const;  // the last item with exactly that text
    bool contains(std::string_view text) const;
    void clear() { items.clear(); }
};

// Records the last item drawn under `text` when a probe is listening.
void probe_item(std::string_view text, bool enabled = true);

// Text in a family and size and colour, wrapped at the current wrap position.
void label(std::string_view text, std::string_view family, float size, Rgba colour);
void label(std::string_view text, TextStyle style, Rgba colour);
// A button in the button text style, at least 26 points high.
bool button(std::string_view text, bool enabled = true);
// A text in `colour` that reads as a link and answers a click; it wraps like a label.
bool link(std::string_view text, Rgba colour);
// The text as it fits in `width` points, drawn in `font` at `size`: the whole text when it fits, else
// its first whole words and "…" (a first word wider than the width by itself is cut between
// characters), and nothing when not even the ellipsis fits.
std::string fit_to_width(std::string_view text, const ImFont& font, float size, float width);
// A row of items that continues on the next line where the next item does not fit.
class WrapRow {
public:
    // Places the cursor for the next item, `width` points wide.
    void next(float width);
    // The next item is a label or a link of `text` in `font` (the current one when none).
    void next_text(std::string_view text, ImFont* font = nullptr);

private:
    bool first_ = true;
};

// Narrows the region that items fill (the available width) to end at the screen position `right`,
// until it ends: a card or a column then lays out as a window of its width would.
class RegionScope {
public:
    explicit RegionScope(float right);
    ~RegionScope();
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    float content_right_;
    float work_right_;
};

// Extra space before the next item, beyond the item spacing.
void add_space(float points);

// Lays `count` items out in rows of `columns` equal columns filling `width` (the item spacing between
// them): `draw(i, column_width)` draws item i at the top left of its cell. After each row, as high as
// its highest cell, `gap` more points.
void grid_rows(std::size_t count, int columns, float width, float gap,
               const std::function<void(std::size_t, float)>& draw);

// A frame around what is drawn in it: a fill, an optional stroke (1 point unless set), an inner margin
// and a corner radius, `width` wide and as high as its contents, which wrap at its inner width. The
// fill is drawn behind the contents once they are measured.
struct FrameStyle {
    Rgba fill;
    std::optional<Rgba> stroke;
    ImVec2 margin;  // left and right, top and bottom
    float radius = 0.0f;
    float stroke_width = 1.0f;
};

class Frame {
public:
    // A frame with a probe name is recorded under it, as the whole frame, once it is drawn.
    Frame(const FrameStyle& style, float width, std::string_view probe_name = {});
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    ImDrawListSplitter splitter_;
    ImDrawList* list_;
    ImVec2 start_;
    float width_;
    FrameStyle style_;
    std::string_view probe_name_;
    std::optional<RegionScope> region_;
};

// A card: fill card_bg, a 1-point border stroke, inner margin 16, corner radius 10; probed as "card".
class Card : public Frame {
public:
    Card(const Palette& palette, float width);
};

// ---- Navigation --------------------------------------------------------------------------------------

// Opens a capability page of this model with its worked example, computing it at once when asked.
// An unknown model id or key changes nothing.
void open_capability(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key,
                     bool compute_now);

// The count with a comma between groups of three digits: "1,234,567".
std::string format_count(std::uint64_t count);

// Columns of topic cards for an available width of `width` points: one per full 360, 1 to 3.
int topic_columns(float width);

void draw_model_home(AppState& state, GuiContext& gui, float width, const Palette& palette,
                     std::string_view model_id);
void draw_top_bar(Rgba accent, AppState& state, GuiContext& gui);
void draw_about_text(Rgba weak_text, Rgba accent);
// The About window's first counts line, from the index.
std::string about_counts(const std::vector<IndexModel>& index);

// ---- The frame ----------------------------------------------------------------------------------------

// What the panels keep between frames beyond the state: the side panel's width and the top bar's
// height as last laid out.
struct ShellLayout {
    float side_width = 330.0f;
    float top_height = 46.0f;
    float drag_start_width = 330.0f;  // the side panel's width when its edge was grabbed
    bool settled = true;  // false when this frame's layout moved and another frame should follow
};

// Takes in worker results under the generation rule (a message is accepted only on the page of its
// capability while its generation is current).
void drain_results(AppState& state, GuiContext& gui);

// One frame, between the toolkit's NewFrame and Render.
void update(AppState& state, GuiContext& gui, ShellLayout& layout);

void draw_central_panel(AppState& state, GuiContext& gui, const Palette& palette, ImVec2 size);
void centre_content_column(AppState& state, GuiContext& gui, const Palette& palette);
// The page in the central column of `width` points.
void draw_page(AppState& state, GuiContext& gui, float width, const Palette& palette);

// The column of the central page: min(available - 14, 1180) wide, centred.
struct Column {
    float margin;
    float width;
};
Column content_column(float available);

// Whether the window should keep drawing without input: a computation runs.
bool wants_animation(const AppState& state);

// ---- Search and questions ------------------------------------------------------------------------

inline constexpr std::size_t kSidePanelHits = 60;

// The side panel: search box, then the hits for its text or, when it is empty, the topic tree.
void draw_side_panel(AppState& state, GuiContext& gui, const Palette& palette);
void draw_search_results(AppState& state, GuiContext& gui, const Palette& palette,
                         const std::vector<SearchHitRow>& hits);
void draw_model_tree(AppState& state, GuiContext& gui, const Palette& palette);

// The fill of the selected hit row: the accent at alpha round(255 x 0.22) dark, 0.10 light.
Rgba selected_hit_fill(const Palette& palette, bool dark);

// `read` (a question's reading) on a thread of its own with the workers' stack size, which the caller
// waits for: the reader may compute a capability, deeper than the window thread's stack allows. A
// fault inside ends that thread, and the question is then read as nothing.
AskResult ask_on_worker(const std::function<AskResult()>& read);

// Reads the ask box's question: a reading opens its capability, anything else leaves a fallback.
void submit_question(AppState& state, GuiContext& gui);
// Opens a capability of the reading (its own or an alternative) with what was read filled in, and
// computes when nothing required is missing; otherwise points at the first missing input.
void select_capability(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key);

// The reading's block on a capability page; the alternative clicked, if any.
std::optional<CapabilityRef> draw_reading_block(const AskReading& reading, std::string_view model_id,
                                                std::string_view key, std::string_view display_title,
                                                const Palette& palette, bool own, std::string_view ask_text);
// The reading's card at the top of the open capability page, when that is the page the reading
// filled; the alternative clicked, if any.
std::optional<SearchHitRow> draw_reading_card(const AppState& state, float width, const Palette& palette);
// The reading whose own capability the open page is, when the reading filled it; none otherwise.
const AskReading* own_reading(const AppState& state);
// The inside of the box a question without a reading leaves; the capability clicked, if any.
std::optional<CapabilityRef> draw_fallback_content(const SearchFallback& fallback, std::string_view ask_text,
                                                   const Palette& palette);
// The fallback box above the page while there is a fallback; a click opens the capability.
void draw_fallback_box(AppState& state, GuiContext& gui, float width, const Palette& palette);

// ---- Compute and re-render workers --------------------------------------------------------------------

// What a compute worker owns.
struct ComputeJob {
    ResultSender results;
    CapForm form;
    const BundledModel* model = nullptr;
    RedrawHandle redraw;
    WorkerHooks hooks;
    std::uint64_t generation = 0;
    bool dark = false;
};

// What a re-render worker owns.
struct RerenderJob {
    ResultSender results;
    std::string cap_key;
    std::vector<FigureImage> figures;
    RedrawHandle redraw;
    WorkerHooks hooks;
    std::uint64_t generation = 0;
    bool dark = false;
};

inline constexpr float kFigureScale = 2.0f;
inline constexpr std::string_view kComputeFault = "This computation stopped unexpectedly. Try other inputs.";

// Starts computing the open capability page under a new generation; nothing on the other pages. It
// does not look at `busy`: the latest start wins.
void start_compute(AppState& state, GuiContext& gui);
// A worker's body: the computation and, when solved, its figures; a fault in either becomes the
// INTERNAL_ERROR result. Sends one Computed message, then asks for a redraw.
void compute_job(ComputeJob job);
// A worker's body: the figures rasterised again for the job's theme. A fault drops the message, so the
// page keeps its images.
void rerender_figures_job(RerenderJob job);
// Draws the page's figures again for the new theme on a worker; false when none was started.
bool start_figure_rerender(AppState& state, GuiContext& gui);
// Figure images made into views with textures, on the main thread. An image whose pixel count is not
// width x height x 4, or that is larger than the renderer takes, gets no texture.
std::vector<FigureView> upload_figure_textures(GuiContext& gui, std::vector<FigureImage> images);

// ---- Capability page, outcome and figures ---------------------------------------------------------------

// Input columns for an available width: one per full 330 points, 1 to 3.
int input_columns(float width);
// Figure columns for an available width: 2 from 900 points, else 1.
int figure_columns(float width);
// "0.42 ms", "12.5 ms", "240 ms": two decimals below 1 ms, one below 100 ms, none from there.
std::string elapsed_text(double ms);
// The shown part of a value text: at most 1500 characters, then " …".
std::string shown_value_text(std::string_view text);
// What Copy puts on the clipboard: every digit, then a blank and the unit when there is one.
std::string copied_value_text(const ValueRow& row);
// The outcome card's title for an outcome code.
std::string_view outcome_title(std::string_view outcome);

// The body of a capability page.
void draw_capability_page(AppState& state, GuiContext& gui, float width, const Palette& palette);
// The outcome card; the row of `answer`, the output that answers the question the page was opened
// with, is marked as that answer.
void draw_outcome_panel(const ComputeResult& result, const Palette& palette,
                        std::optional<std::string_view> answer = std::nullopt);
void draw_value_row(const ValueRow& row, const Palette& palette, bool answer = false);
// A value row in its frame, probed as "row:" and its name; the row that answers the question the page
// was opened with stands out by its frame and says so.
void draw_value_row_frame(const ValueRow& row, const Palette& palette, bool answer);
// What marks the row that answers the question the page was opened with.
inline constexpr std::string_view kAnswerMark = "the answer to your question";
void draw_explanation(std::string_view explanation);
void draw_figures(const CapPage& page, const Palette& palette);
void draw_figure_view(const FigureView& view, const Palette& palette);

// ---- Calls of modules still to come ---------------------------------------------------------------

// The self-test of every capability; its exit code.
int run_selftest();

// ---- The window ---------------------------------------------------------------------------------------

struct WindowOptions {
    std::string title;
    std::string app_id;
    int width = 1320;
    int height = 860;
    int min_width = 760;
    int min_height = 520;
    std::optional<RgbaImage> icon;
};

WindowOptions window_options();

// The embedded 256 x 256 icon, decoded; nothing when it does not decode.
std::optional<RgbaImage> decode_icon(std::span<const unsigned char> png);
std::span<const unsigned char> embedded_icon_png();

// The application window: GLFW with an OpenGL 3 context, Dear ImGui on it, and the state.
class Window {
public:
    // Opens the window and creates the application; the error is the window layer's text.
    static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options,
                                                                    LaunchOptions launch);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Waits for input (or a redraw request) unless a frame is due, then draws one frame; false once
    // the window has been asked to close.
    bool step();
    // Takes what input is waiting and draws one frame, without waiting.
    void frame();
    // Takes what input is waiting and draws one frame, returning its pixels as RGBA rows from the top.
    RgbaImage capture_frame();
    bool should_close() const;

    AppState& state() { return *state_; }
    GLFWwindow* handle() { return window_; }
    GuiContext& gui() { return gui_; }

private:
    Window() = default;
    void draw(RgbaImage* capture);
    GLFWwindow* window_ = nullptr;
    float scale_ = 1.0f;
    GuiContext gui_;
    KeyLatch keys_;
    ShellLayout layout_;
    std::unique_ptr<AppState> state_;
    int frames_due_ = 2;
    bool imgui_ready_ = false;
    friend struct WindowCallbacks;
};

// Opens the window and runs it until it closes.
std::expected<void, std::string> run_window(LaunchOptions launch);

}  // namespace zemrak
