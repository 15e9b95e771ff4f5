/*
 * Turns OBJ text into a Mesh in a single pass over its lines. The v, vt and vn lines fill source
 * lists, and each face corner picks one entry from them by index; every distinct combination
 * becomes one output vertex, reused by later corners that repeat it. Triangles collect in the last
 * slot until a usemtl line opens another. The mesh is put together only after the last line, so a
 * bad line returns null and leaves no half-built mesh. Load reads the bytes through Resources and
 * swaps a parse failure or a missing file for the placeholder.
 */
#include "engine/render/MeshFile.h"

#include <charconv>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Portable.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole token has to be used up: "1.5" parses, "1.5x" fails on the end-pointer check.
bool ParseFloat(std::string_view s, float& out) {
    auto r = FromChars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseIndex(std::string_view s, long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::shared_ptr<Mesh> MeshFile::ParseObj(std::string_view text, const std::string& source, std::string* error) {
    std::vector<Vec3> pos;
    std::vector<Color> col;
    std::vector<Vec2> tex;
    std::vector<Vec3> nor;
    std::vector<Vec3> outPos, outNor;
    std::vector<Vec2> outUV;
    std::vector<Color> outCol;
    std::vector<std::vector<uint32_t>> slots(1);
    // Maps a corner's resolved (position, texture coordinate, normal) indices to its output
    // vertex. A cube corner shared by three faces with different normals becomes three vertices.
    std::map<std::tuple<long, long, long>, uint32_t> unique;
    bool anyColor = false, anyNormal = true;
    int lineNo = 0;
    auto fail = [&](const std::string& what) -> std::shared_ptr<Mesh> {
        if (error) *error = fmt::format("{}:{}: {}", source, lineNo, what);
        return nullptr;
    };
    size_t start = 0;
    // At start == size one last empty line is read and skipped; start then moves past the size,
    // which ends the loop even when the text has no final newline.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        auto tok = Split(line);
        std::string_view kw = tok[0];
        auto floats = [&](size_t need, float* out) {
            if (tok.size() < need + 1) return false;
            for (size_t i = 0; i < need; ++i)
                if (!ParseFloat(tok[i + 1], out[i])) return false;
            return true;
        };
        if (kw == "v") {
            // The last three values default to white, so col stays as long as pos when only some
            // vertices carry a colour.
            float f[6] = {0, 0, 0, 1, 1, 1};
            if (!floats(3, f)) return fail("a vertex needs three numbers");
            // Seven tokens are the keyword plus six numbers. With four or five numbers, those
            // after the third are ignored.
            if (tok.size() >= 7) {
                if (!floats(6, f)) return fail("vertex colour is not three numbers");
                anyColor = true;
            }
            pos.push_back({-f[0], f[1], f[2]});
            col.push_back({f[3], f[4], f[5], 1});
        } else if (kw == "vt") {
            float f[2] = {0, 0};
            if (!floats(2, f)) return fail("a texture coordinate needs two numbers");
            tex.push_back({f[0], f[1]});
        } else if (kw == "vn") {
            float f[3];
            if (!floats(3, f)) return fail("a normal needs three numbers");
            nor.push_back({-f[0], f[1], f[2]});
        } else if (kw == "f") {
            if (tok.size() < 4) return fail("a face needs at least three corners");
            // Output vertices of this face in file order, fanned from the first: corners 0 1 2 3
            // give triangles (0, 2, 1) and (0, 3, 2).
            std::vector<uint32_t> corners;
            for (size_t i = 1; i < tok.size(); ++i) {
                long ix[3] = {0, 0, 0};
                std::string_view c = tok[i];
                // Reads up to three fields split by slashes. "5//2" gives position 5, no texture
                // coordinate and normal 2; 0 marks an absent field, which works because OBJ
                // indices start at 1.
                for (int k = 0; k < 3; ++k) {
                    size_t slash = c.find('/');
                    std::string_view part = c.substr(0, slash);
                    if (!part.empty()) {
                        long v;
                        if (!ParseIndex(part, v) || v == 0) return fail(fmt::format("bad face index '{}'", tok[i]));
                        size_t count = k == 0 ? pos.size() : k == 1 ? tex.size() : nor.size();
                        // Negative indices count back from the entries read so far: with 8
                        // positions, -1 becomes 8, -8 becomes 1, and -9 becomes 0 and is refused
                        // below.
                        long resolved = v < 0 ? static_cast<long>(count) + v + 1 : v;
                        if (resolved < 1 || resolved > static_cast<long>(count))
                            return fail(fmt::format("face index '{}' refers to a missing entry", tok[i]));
                        ix[k] = resolved;
                    } else if (k == 0) {
                        return fail(fmt::format("face corner '{}' has no position", tok[i]));
                    }
                    if (slash == std::string_view::npos) break;
                    c.remove_prefix(slash + 1);
                }
                // One corner without a normal is enough to discard the file's normals and compute
                // them for the whole mesh.
                if (ix[2] == 0) anyNormal = false;
                auto key = std::make_tuple(ix[0], ix[1], ix[2]);
                auto it = unique.find(key);
                if (it == unique.end()) {
                    it = unique.emplace(key, static_cast<uint32_t>(outPos.size())).first;
                    outPos.push_back(pos[ix[0] - 1]);
                    outCol.push_back(col[ix[0] - 1]);
                    outUV.push_back(ix[1] ? tex[ix[1] - 1] : Vec2(0));
                    outNor.push_back(ix[2] ? nor[ix[2] - 1] : Vec3(0, 1, 0));
                }
                corners.push_back(it->second);
            }
            // Mirroring flips the winding back to clockwise-front.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                slots.back().insert(slots.back().end(), {corners[0], corners[i + 1], corners[i]});
        } else if (kw == "usemtl") {
            // A slot opens only when the current one has triangles, so a usemtl before the first
            // face, or two in a row, adds no empty slot. The material's name is not used:
            // returning to an earlier material opens a new slot.
            if (!slots.back().empty()) slots.emplace_back();
        }
        // o, g, s, mtllib and the rest do not change the geometry.
    }
    if (outPos.empty()) {
        lineNo = 0;
        return fail("no faces");
    }
    auto mesh = std::make_shared<Mesh>(source);
    // Positions must be in place before SetSubMeshes, which would otherwise drop every triangle as
    // out of range.
    mesh->SetVertices(std::move(outPos), !anyNormal);
    if (anyNormal) mesh->SetNormals(std::move(outNor));
    mesh->SetUV(std::move(outUV));
    if (anyColor) mesh->SetColors(std::move(outCol));
    mesh->SetSubMeshes(slots);
    // SetVertices computed normals while there were no triangles, so all point up. Their count
    // already matches, so SetSubMeshes does not redo them and this call has to.
    if (!anyNormal) mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> MeshFile::Load(std::string_view resourcePath) {
    std::string path(resourcePath);
    std::optional<std::string> bytes = Resources::LoadBytes(path);
    // The path is tried as given first. The suffix added here also ends up in error messages and
    // in the parsed mesh's name.
    if (!bytes && !path.ends_with(".obj")) {
        path += ".obj";
        bytes = Resources::LoadBytes(path);
    }
    if (!bytes) {
        Log::Error("Mesh file '{}' not found under '{}'; showing a placeholder", resourcePath, Resources::ContentRoot());
        return Mesh::Placeholder();
    }
    std::string err;
    auto mesh = MeshFile::ParseObj(*bytes, Resources::ContentRoot() + "/" + path, &err);
    if (!mesh) {
        Log::Error("Mesh file {}; showing a placeholder", err);
        return Mesh::Placeholder();
    }
    return mesh;
}

}  // namespace engine
