#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform::display {

/// A GLSL ES 1.00 program with uniforms by name, for the renderer and for filters.
///
/// Uniform values are kept on the CPU and sent at the next `use()`, so they may be set at any
/// time, with or without a GL context (tests read them back with `uniform`). The program is
/// compiled on first use in each GL context. Vertex attributes are fixed: `a_position` (vec2,
/// render-target pixels), `a_texCoord` (vec2) and `a_color` (vec4, premultiplied); the standard
/// vertex shader passes `v_texCoord` and `v_color` on and maps pixels with `u_projection`
/// (vec4: scale x, scale y, offset x, offset y). A filter writes only a fragment shader and uses
/// `standardVertexSource()`.
class ShaderProgram {
public:
    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// The vertex shader every built-in program and filter uses.
    static const std::string& standardVertexSource();

    void setUniform(const std::string& name, float x);
    void setUniform(const std::string& name, float x, float y);
    void setUniform(const std::string& name, float x, float y, float z);
    void setUniform(const std::string& name, float x, float y, float z, float w);
    /// An array of floats, vec2s, vec3s or vec4s (`components` 1..4) named `name` (e.g. "u_weights").
    void setUniformArray(const std::string& name, std::span<const float> values, int components = 1);
    /// A 3x3 matrix, column-major.
    void setUniformMatrix3(const std::string& name, std::span<const float, 9> columnMajor);
    /// A sampler's texture unit.
    void setSampler(const std::string& name, int unit);
    /// The stored value (empty when never set).
    [[nodiscard]] std::vector<float> uniform(const std::string& name) const;

    /// Compiles (once per GL context), makes the program current and sends changed uniforms.
    /// False after a compile or link error (logged once, with the shader log).
    bool use();
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    enum class Kind { Float, Matrix3, Sampler };
    struct Uniform {
        Kind kind = Kind::Float;
        int components = 1;
        std::vector<float> values;
        int unit = 0;
        bool dirty = true;
        int location = -2; // -2: not looked up in this context yet
    };
    void set(const std::string& name, Kind kind, int components, std::span<const float> values);
    bool build();

    std::string vertexSource_;
    std::string fragmentSource_;
    std::map<std::string, Uniform> uniforms_;
    unsigned program_ = 0;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace platform::display
