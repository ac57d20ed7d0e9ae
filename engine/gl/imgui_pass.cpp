/*
 * Runs the ImGui debug overlay for one frame and draws it with OpenGL ES. Run does nothing while
 * OnGui has no listeners; otherwise it makes the ImGui context on first use, feeds it input,
 * raises OnGui so that listeners can add their windows, and draws the result. Feed also makes the
 * GL objects and has BuildFont prepare the font atlas, which must exist before ImGui::NewFrame.
 * Draw then sends ImGui's vertex lists to the GPU, one draw call per visible command.
 */
#include "engine/gl/imgui_pass.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "engine/gl/gl_draw.h"
#include "engine/gl/gl_program.h"
#include "engine/input/input.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/debug_gui.h"

namespace engine {

namespace {

// ImGui 1.86 keeps keys in a 512-entry array: our key codes above 255 are folded into 256..511.
int KeyIndex(KeyCode k) {
  // Codes from 1000 up wrap every 256: 1000 gives 256, 1255 gives 511, and 1256 shares 256 again.
  const int v = static_cast<int>(k);
  return v < 256 ? v : 256 + (v - 1000) % 256;
}

// Matched by position with imguiKeys in Run, so both lists must keep the same order and length.
// Feed passes on the state of these keys and no others, apart from the modifiers.
const KeyCode kWatchedKeys[] = {KeyCode::Tab,       KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                                KeyCode::DownArrow, KeyCode::PageUp,    KeyCode::PageDown,   KeyCode::Home,
                                KeyCode::End,       KeyCode::Insert,    KeyCode::Delete,     KeyCode::Backspace,
                                KeyCode::Space,     KeyCode::Return,    KeyCode::Escape,     KeyCode::A,
                                KeyCode::C,         KeyCode::V,         KeyCode::X,          KeyCode::Y,
                                KeyCode::Z};

}  // namespace

// The overlay's GL objects, made by Feed and BuildFont. Destroying it needs the GL context
// current.
struct ImGuiPass::Gpu {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, font = 0;
  GLint projection = -1, texture = -1;
  std::vector<unsigned char> fontData;  // the TrueType file, which the atlas reads from
  ~Gpu() {
    // GL ignores the name 0 here, so objects that were never made need no test.
    glDeleteTextures(1, &font);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }
};

ImGuiPass::ImGuiPass() = default;

ImGuiPass::~ImGuiPass() {
  // Releases the GL objects and the font bytes first; the atlas does not own those bytes, so
  // destroying the context does not free them a second time.
  gpu_.reset();
  if (context_) ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
}

bool ImGuiPass::Run(const Input& input, glm::ivec2 size, float deltaTime) {
  lastDrawCalls_ = 0;
  // Without listeners no context is made, and the pointer is given back in case the overlay held
  // it on an earlier frame.
  if (DebugGui::OnGui.Count() == 0) {
    wantsPointer_ = false;
    return false;
  }
  if (!context_) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the binary
    io.BackendRendererName = "ingot-gles3";
    // Promises that Draw honours each command's VtxOffset, which lets ImGui put more vertices in
    // one list than 16-bit indices can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    static const ImGuiKey imguiKeys[] = {
        ImGuiKey_Tab,    ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow, ImGuiKey_DownArrow,
        ImGuiKey_PageUp, ImGuiKey_PageDown,  ImGuiKey_Home,       ImGuiKey_End,     ImGuiKey_Insert,
        ImGuiKey_Delete, ImGuiKey_Backspace, ImGuiKey_Space,      ImGuiKey_Enter,   ImGuiKey_Escape,
        ImGuiKey_A,      ImGuiKey_C,         ImGuiKey_V,          ImGuiKey_X,       ImGuiKey_Y,
        ImGuiKey_Z};
    // Tells ImGui where in KeysDown to find each key it knows; Feed writes to the same places
    // through KeyIndex.
    for (std::size_t i = 0; i < std::size(imguiKeys); ++i) io.KeyMap[imguiKeys[i]] = KeyIndex(kWatchedKeys[i]);
  }
  // Set on every run, since ImGui works on one current context and other code may have switched
  // it.
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
  Feed(input.BeforeReset(), size, deltaTime);
  ImGui::NewFrame();
  DebugGui::OnGui.Raise();
  ImGui::Render();
  Draw(size);
  // ImGui decides this in NewFrame, from the pointer position and buttons that Feed passed in.
  wantsPointer_ = ImGui::GetIO().WantCaptureMouse;
  return true;
}

void ImGuiPass::Feed(const Input& input, glm::ivec2 size, float deltaTime) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  // ImGui requires a positive time step, so a frame with no elapsed time counts as 1/60 of a
  // second.
  io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
  // ImGui's origin is the top-left corner; ours the bottom-left.
  glm::vec2 pointer(-1.0f);
  bool pressed = false;
  if (input.MousePresent()) {
    pointer = input.MousePosition();
    pressed = input.GetMouseButton(MouseButton::Left);
    io.MouseDown[1] = input.GetMouseButton(MouseButton::Right);
    io.MouseDown[2] = input.GetMouseButton(MouseButton::Middle);
  } else if (!input.Touches().empty()) {
    // The first touch stands in for the left button. In its last frame it still gives a position
    // but no longer presses, so the release lands on the widget under the finger.
    const Touch& t = input.Touches().front();
    pointer = t.position;
    pressed = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  }
  // Flips y within the window: at height 720, y = 0 becomes 719. -FLT_MAX is ImGui's value for a
  // mouse that is not available.
  io.MousePos =
      pointer.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(pointer.x, static_cast<float>(size.y) - 1.0f - pointer.y);
  io.MouseDown[0] = pressed;
  io.MouseWheel += input.MouseScrollDelta().y;
  io.MouseWheelH += input.MouseScrollDelta().x;
  for (KeyCode k : kWatchedKeys) io.KeysDown[KeyIndex(k)] = input.GetKey(k);
  io.KeyCtrl = input.GetKey(KeyCode::LeftControl) || input.GetKey(KeyCode::RightControl);
  io.KeyShift = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
  io.KeyAlt = input.GetKey(KeyCode::LeftAlt) || input.GetKey(KeyCode::RightAlt);
  if (!input.InputString().empty()) io.AddInputCharactersUTF8(input.InputString().c_str());

  if (!gpu_) {
    gpu_ = std::make_unique<Gpu>();
    gpu_->program = LinkProgram(kOverlayVertexSource, kOverlayFragmentSource, "debug overlay");
    if (gpu_->program) {
      gpu_->projection = glGetUniformLocation(gpu_->program, "u_Projection");
      gpu_->texture = glGetUniformLocation(gpu_->program, "u_Texture");
    }
    glGenVertexArrays(1, &gpu_->vao);
    glGenBuffers(1, &gpu_->vbo);
    glGenBuffers(1, &gpu_->ibo);
    glBindVertexArray(gpu_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
    // Recorded in the vertex array, so Draw gets the index buffer back by binding the array and
    // binds only the vertex buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_->ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
  }
  // Called every frame, as the wanted size can follow the window and the font file may change; it
  // returns early when neither did.
  BuildFont(size);
}

void ImGuiPass::BuildFont(glm::ivec2 size) {
  // The built-in font has one fixed size, so without a font file a resized window causes no
  // rebuild.
  const float pixels = DebugGui::FontFile().empty() ? DebugGui::kBitmapFontPixels : DebugGui::FontPixelsFor(size);
  if (pixels == fontRequest_ && DebugGui::FontFile() == builtFontFile_) return;
  // fontRequest_ keeps the size asked for and fontPixels_ the size in use. They differ when the
  // file cannot be loaded, and comparing the request keeps a bad file from being read again every
  // frame.
  fontRequest_ = fontPixels_ = pixels;
  builtFontFile_ = DebugGui::FontFile();
  ImGuiIO& io = ImGui::GetIO();
  // The atlas is emptied before the bytes it points to are dropped.
  io.Fonts->Clear();
  gpu_->fontData.clear();
  ImFont* font = nullptr;
  if (!builtFontFile_.empty()) {
    std::ifstream in(builtFontFile_, std::ios::binary);
    gpu_->fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (gpu_->fontData.empty()) {
      Log::Error("debug overlay: cannot read the font " + builtFontFile_.string() + "; the built-in one stands in");
    } else {
      ImFontConfig config;
      // The bytes belong to gpu_->fontData. If the atlas owned them it would free memory that the
      // vector frees too.
      config.FontDataOwnedByAtlas = false;
      font = io.Fonts->AddFontFromMemoryTTF(gpu_->fontData.data(), static_cast<int>(gpu_->fontData.size()), pixels,
                                            &config);
    }
  }
  if (!font) {
    io.Fonts->AddFontDefault();
    fontPixels_ = DebugGui::kBitmapFontPixels;
  }
  ImGuiStyle& style = ImGui::GetStyle();
  // ScaleAllSizes multiplies the sizes in place, so the style goes back to its defaults first;
  // otherwise two rebuilds at scale 2 would end at 4.
  style = ImGuiStyle();
  ImGui::StyleColorsDark(&style);
  style.ScaleAllSizes(fontPixels_ / DebugGui::kBitmapFontPixels);
  unsigned char* pixelsRgba = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixelsRgba, &w, &h);
  if (!gpu_->font) glGenTextures(1, &gpu_->font);
  glBindTexture(GL_TEXTURE_2D, gpu_->font);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixelsRgba);
  // Stores the GL texture name itself as ImGui's texture id. Draw casts it back, so any other
  // texture shown in the overlay must be passed the same way.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gpu_->font)));
}

void ImGuiPass::Draw(glm::ivec2 size) {
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || data->CmdListsCount == 0 || !gpu_ || !gpu_->program) return;
  glViewport(0, 0, size.x, size.y);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(gpu_->program);
  // Bottom and top are swapped to make y run downwards, as ImGui's coordinates do.
  const glm::mat4 projection = glm::ortho(data->DisplayPos.x, data->DisplayPos.x + data->DisplaySize.x,
                                          data->DisplayPos.y + data->DisplaySize.y, data->DisplayPos.y);
  glUniformMatrix4fv(gpu_->projection, 1, GL_FALSE, &projection[0][0]);
  glUniform1i(gpu_->texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gpu_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
  const ImVec2 clipOff = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    // The buffers are shared by all lists and filled again for each one, so a list's commands are
    // drawn before the next list is uploaded.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // ClipRect holds two corners, the minimum in x and y and the maximum in z and w, not a width
      // and height.
      const float x0 = cmd.ClipRect.x - clipOff.x, y0 = cmd.ClipRect.y - clipOff.y;
      const float x1 = cmd.ClipRect.z - clipOff.x, y1 = cmd.ClipRect.w - clipOff.y;
      // An empty rectangle shows nothing, and a negative width or height would be an error for
      // glScissor.
      if (x1 <= x0 || y1 <= y0) continue;
      // The scissor's origin is at the bottom left. In a window 720 high, a clip from y = 100 to
      // 150 starts at 720 - 150 = 570 and is 50 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(size.y) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
      // GLES 3.0 has no base-vertex draws: point the attributes at the command's first vertex.
      const std::size_t base = static_cast<std::size_t>(cmd.VtxOffset) * sizeof(ImDrawVert);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
      gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                       sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
      ++lastDrawCalls_;
    }
  }
  // The scissor must not stay on, or it would clip whatever is drawn or cleared next.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace engine
