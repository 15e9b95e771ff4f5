#pragma once
// A running hash of what a frame draws, so a loop can tell a still screen from
// a changing one without drawing it. Equal hashes stand for equal pictures:
// feed it every value the drawing reads.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

struct FrameSignature {
    uint64_t h = 1469598103934665603ull;

    void Word(uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    // Eight bytes a step: matrices and vertices make up most of it.
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            Word(w);
        }
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = (tail << 8) | b[i];
        Word(tail);
    }
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) { Bytes(s.data(), s.size()); }
    void AddTexture(const Texture* t) {
        Add(t);
        if (!t) return;
        Add(t->AppliedVersion());
        Add(t->filterMode);
        Add(t->wrapMode);
    }
    void AddMaterial(const Material* m) {
        Add(m);
        if (!m) return;
        Add(m->GetShader().get());
        Add(m->RenderQueue());
        for (const auto& [name, c] : m->Colors()) {
            Add(name);
            Add(c);
        }
        for (const auto& [name, v] : m->Floats()) {
            Add(name);
            Add(v);
        }
        for (const auto& [name, t] : m->Textures()) {
            Add(name);
            AddTexture(t.texture.get());
            Add(t.offset);
            Add(t.scale);
        }
    }
};

}  // namespace engine
