/*
 * Collects what a draw needs in two maps that the setters fill and a canvas reads whole through
 * textures() and numbers(). Names are not checked against the shader. The material shares
 * ownership of its shader but only points at its textures, so a texture must outlive every draw
 * that uses it.
 */
#pragma once
// A shader with its named inputs: textures and numbers, set by name and read by the backend
// when the material draws.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/canvas.h"

namespace engine {

class ShaderMaterial {
 public:
  ShaderMaterial() = default;
  explicit ShaderMaterial(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

  const Shader* shader() const { return shader_.get(); }
  void set_shader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  // Setting a name again replaces its value; a std::string is built only for a new name.
  void set_texture(std::string_view name, const Texture* tex) {
    auto it = textures_.find(name);
    if (it == textures_.end())
      textures_.emplace(std::string(name), tex);
    else
      it->second = tex;
  }
  void set_number(std::string_view name, float value) {
    auto it = numbers_.find(name);
    if (it == numbers_.end())
      numbers_.emplace(std::string(name), value);
    else
      it->second = value;
  }
  // Null means either never set or set to null.
  const Texture* texture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
  }
  // An optional keeps a stored 0 distinct from a missing name.
  std::optional<float> number(std::string_view name) const {
    auto it = numbers_.find(name);
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
  }
  const std::map<std::string, const Texture*, std::less<>>& textures() const { return textures_; }
  const std::map<std::string, float, std::less<>>& numbers() const { return numbers_; }

 private:
  std::shared_ptr<Shader> shader_;
  std::map<std::string, const Texture*, std::less<>> textures_;
  std::map<std::string, float, std::less<>> numbers_;
};

}  // namespace engine
