// The window: GLFW (the X11 build; on Wayland through XWayland) with an OpenGL 3 context, Dear ImGui on
// it, and a loop that sleeps in glfwWaitEvents until input or a worker's redraw request arrives.
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "app.h"

extern "C" {
// Laid down by app_embedded.S.
extern const unsigned char zemrak_icon[], zemrak_icon_end[];
}

namespace zemrak {

namespace {

// GLFW reports its errors through a callback; the last one is the window layer's text for the user.
std::string g_window_error;

// GLFW may reuse the description after this returns, so it is copied; a newer error replaces an
// older one.
void remember_error(int, const char* description) { g_window_error = description ? description : ""; }

// Clears the stored text, so a later failure cannot show this one's reason.
std::string take_window_error(std::string_view fallback) {
    std::string error = g_window_error.empty() ? std::string(fallback) : g_window_error;
    g_window_error.clear();
    return error;
}

// A texture of straight RGBA pixels: the OpenGL 3 renderer blends straight alpha. Linear filtering,
// clamped edges, no mipmaps. Released on the main thread, which alone holds the handles.
std::shared_ptr<const GuiTexture> upload_texture(std::string_view name, const RgbaImage& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Unpack settings outlast the call that set them, so they are stated here: rows of
    // image.pixels follow each other without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    auto texture = std::make_shared<GuiTexture>();
    texture->name = std::string(name);
    texture->id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
    texture->width = image.width;
    texture->height = image.height;
    // Deleting a texture needs its OpenGL context, which is why ~Window lets the state go before
    // the window.
    texture->release = [id] { glDeleteTextures(1, &id); };
    return texture;
}

}  // namespace

struct WindowCallbacks {
    static void key(GLFWwindow* handle, int key, int, int action, int mods) {
        // Window::open stores this pointer before it installs the callback, so it is set by the
        // time a key arrives.
        auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
        window->keys_.key_event(ImGui::GetIO(), key, action, mods);
    }
};

std::span<const unsigned char> embedded_icon_png() {
    return {zemrak_icon, static_cast<std::size_t>(zemrak_icon_end - zemrak_icon)};
}

std::optional<RgbaImage> decode_icon(std::span<const unsigned char> png) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so a 64 by 64 icon gives 16384 bytes. A
    // picture that cannot be decoded yields nullopt, and the window opens without setting an icon.
    unsigned char* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    if (!pixels) return std::nullopt;
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

WindowOptions window_options() {
    WindowOptions options;
    options.title = window_title();
    options.app_id = app_id();
    options.icon = decode_icon(embedded_icon_png());
    return options;
}

std::expected<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& options,
                                                                LaunchOptions launch) {
    glfwSetErrorCallback(&remember_error);
    if (!glfwInit()) return std::unexpected(take_window_error("the window system could not be reached"));

    // OpenGL 3.2 core is the version whose shading language is the 150 given to the renderer
    // below; the two must change together.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    GLFWwindow* handle = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!handle) {
        // No Window exists yet whose destructor would end GLFW, so it is ended here, after the
        // error text is taken.
        std::string error = take_window_error("the window could not be created");
        glfwTerminate();
        return std::unexpected(std::move(error));
    }

    std::unique_ptr<Window> window(new Window());
    window->window_ = handle;
    glfwSetWindowUserPointer(handle, window.get());
    float scale_x = 1.0f, scale_y = 1.0f;
    glfwGetWindowContentScale(handle, &scale_x, &scale_y);
    // draw divides by the scale, so a scale of 0 or less becomes 1.
    window->scale_ = scale_x > 0.0f ? scale_x : 1.0f;
    // The limits are given in points and GLFW wants them scaled: a minimum of 800 at scale 1.5
    // becomes 1200.
    glfwSetWindowSizeLimits(handle, static_cast<int>(static_cast<float>(options.min_width) * window->scale_),
                            static_cast<int>(static_cast<float>(options.min_height) * window->scale_), GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
    if (options.icon) {
        GLFWimage icon{static_cast<int>(options.icon->width), static_cast<int>(options.icon->height),
                       const_cast<unsigned char*>(options.icon->pixels.data())};
        glfwSetWindowIcon(handle, 1, &icon);
    }
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the window is kept between runs
    io.LogFilename = nullptr;
    // The true lets the backend install its own callbacks. The key callback is set after this and
    // takes the place of the backend's; set before, it would only be chained and the backend would
    // handle keys as well.
    ImGui_ImplGlfw_InitForOpenGL(handle, true);
    ImGui_ImplOpenGL3_Init("#version 150");
    window->imgui_ready_ = true;
    // Keys go through the latch; the backend keeps the mouse, characters and focus.
    glfwSetKeyCallback(handle, &WindowCallbacks::key);

    // glfwPostEmptyEvent may be called from any thread, and it wakes the wait in step.
    window->gui_.redraw = RedrawHandle([] { glfwPostEmptyEvent(); });
    window->gui_.pixel_scale = window->scale_;
    window->gui_.hooks.upload = &upload_texture;
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    window->gui_.hooks.max_texture_size = static_cast<std::uint32_t>(std::max(max_texture, 0));
    // Last, since the app is built on a gui_ whose hooks, scale and redraw are filled in and whose
    // context is current.
    window->state_ = create_app(window->gui_, std::move(launch));
    return window;
}

Window::~Window() {
    // Closed first because its callback posts to GLFW, which the last line here shuts down.
    gui_.redraw.close();
    state_.reset();  // textures go while their context is still there
    if (imgui_ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

bool Window::should_close() const { return glfwWindowShouldClose(window_) != 0; }

bool Window::step() {
    if (should_close()) return false;
    // A wake from sleep draws one frame and leaves frames_due_ at 1; the next step only polls,
    // brings it to 0 and draws again, and the one after may sleep.
    if (frames_due_ > 0)
        glfwPollEvents();
    else if (wants_animation(*state_))
        glfwWaitEventsTimeout(1.0 / 30.0);
    else if (ImGui::GetIO().WantTextInput)
        glfwWaitEventsTimeout(0.5);  // the caret blinks
    else
        glfwWaitEvents();
    if (should_close()) return false;
    // The toolkit settles hover and layout one frame after the input: every wake draws two.
    frames_due_ = frames_due_ > 0 ? frames_due_ - 1 : 1;
    draw(nullptr);
    return true;
}

void Window::frame() {
    glfwPollEvents();
    draw(nullptr);
}

RgbaImage Window::capture_frame() {
    RgbaImage image;
    glfwPollEvents();
    draw(&image);
    return image;
}

void Window::draw(RgbaImage* capture) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The backend writes the display size anew each frame, so the division does not pile up: 1920
    // pixels at scale 1.5 become 1280 points, and the framebuffer scale of 1.5 takes them back to
    // 1920. It has to happen before ImGui::NewFrame, which reads these values.
    if (scale_ != 1.0f) {
        // Lay out in points: the display is scale_ times finer than the coordinates the pages use.
        io.DisplaySize = ImVec2(io.DisplaySize.x / scale_, io.DisplaySize.y / scale_);
        io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * scale_, io.DisplayFramebufferScale.y * scale_);
        if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / scale_, io.MousePos.y / scale_);
    }
    ImGui::NewFrame();
    gui_.keys = keys_.take_frame();
    // Assumed until update clears it on a changed panel width or bar height; the last line of draw
    // then asks for another frame.
    layout_.settled = true;
    update(*state_, gui_, layout_);
    ImGui::Render();

    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    const ImVec4 clear = to_vec4(palette_for(state_->dark).page_bg);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (capture) {
        capture->width = static_cast<std::uint32_t>(width);
        capture->height = static_cast<std::uint32_t>(height);
        capture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read before the swap, after which the back buffer's contents are undefined.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, capture->pixels.data());
        // GL reads rows from the bottom.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        // Swaps rows from both ends inward: of 5 rows, 0 trades with 4 and 1 with 3, while row 2
        // stays.
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(capture->pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
                             capture->pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                             capture->pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
    }
    glfwSwapBuffers(window_);

    // release_held stands first so that it runs every time, settled or not. The max keeps a frame
    // already due.
    if (keys_.release_held(io) || !layout_.settled) frames_due_ = std::max(frames_due_, 1);
}

std::expected<void, std::string> run_window(LaunchOptions launch) {
    auto window = Window::open(window_options(), std::move(launch));
    if (!window) return std::unexpected(std::move(window.error()));
    // step sleeps and draws by itself; the loop ends when it reports the window closing, and the
    // Window is destroyed on return.
    while ((*window)->step()) {
    }
    return {};
}

}  // namespace zemrak
