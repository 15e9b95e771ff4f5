/*
 * Covers materials, shader lookup by name, and the sharing of materials and meshes between
 * objects. A material takes its defaults from the shader it names, and values set later replace
 * them. Renderers and mesh filters point at a shared asset until their own copy is asked for, and
 * from then on edits to that copy stay with the one component.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(Material, BuiltInShadersCarryTheirDefaults) {
    Material standard("Standard");
    EXPECT_EQ(standard.GetShader()->Name(), "Standard");
    EXPECT_EQ(standard.GetMainColor(), Color::White());
    EXPECT_FLOAT_EQ(standard.GetFloat("_Glossiness"), 0.5f);
    EXPECT_TRUE(standard.HasProperty("_MetallicGlossMap"));
    EXPECT_FALSE(standard.IsTransparent());
    EXPECT_TRUE(Material("Transparent").IsTransparent());
    EXPECT_TRUE(Material("Unlit").HasProperty("_MainTex"));
}

TEST(Material, UnknownShaderIsLoggedAndShowsTheErrorShader) {
    // The capture has to exist before the material, because the message is logged while the shader
    // is being looked up.
    LogCapture log;
    Material m("Custom/DoesNotExist");
    EXPECT_TRUE(m.GetShader()->IsError());
    EXPECT_TRUE(log.Contains("Shader 'Custom/DoesNotExist' not found", LogLevel::Error));
}

TEST(Material, CustomShadersRegisterByNameWithTheirProperties) {
    ShaderDesc d;
    d.name = "Test/Fade";
    d.fragment = "uniform float _FadeValue; uniform vec4 _FadeToColor; void main() { fragColor = _FadeToColor; }";
    d.floats = {{"_FadeValue", 0.25f}};
    d.colors = {{"_FadeToColor", Color::Red()}};
    // Registration comes first, since the material finds its shader by name. The floats and
    // colours in the description become the defaults that the material reads back.
    Shader::Register(d);
    Material m("Test/Fade");
    EXPECT_FALSE(m.GetShader()->IsError());
    EXPECT_FLOAT_EQ(m.GetFloat("_FadeValue"), 0.25f);
    m.SetFloat("_FadeValue", 0.75f);
    m.SetColor("_FadeToColor", Color::Blue());
    EXPECT_FLOAT_EQ(m.GetFloat("_FadeValue"), 0.75f);
    EXPECT_EQ(m.GetColor("_FadeToColor"), Color::Blue());
}

TEST(Material, TexturePropertiesWithOffsetAndScale) {
    Material m("Standard");
    auto t = Texture::White();
    m.SetTexture("_node_4607", t);
    m.SetTextureOffset("_node_4607", {-0.5f, 0});
    m.SetTextureScale("_MainTex", {2, 3});
    EXPECT_EQ(m.GetTexture("_node_4607"), t);
    EXPECT_EQ(m.GetTextureOffset("_node_4607"), Vec2(-0.5f, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(2, 3));
    // Offset and scale are separate: setting the offset of this texture left its scale at (1, 1).
    EXPECT_EQ(m.GetTextureScale("_node_4607"), Vec2(1, 1));
    // Reading an unknown property gives a fallback value, null for a texture and the clear colour
    // for a colour.
    EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
}

TEST(MeshRenderer, SharedMaterialsVersusOwnCopies) {
    World w;
    auto shared = std::make_shared<Material>("Standard");
    auto* a = w.CreateObject("a")->AddComponent<MeshRenderer>(shared);
    auto* b = w.CreateObject("b")->AddComponent<MeshRenderer>(shared);
    shared->SetMainColor(Color::Red());
    EXPECT_EQ(b->SharedMaterial()->GetMainColor(), Color::Red()) << "shared edits reach every user";
    // The first GetMaterial copies the shared material and puts the copy in this renderer. Later
    // calls return the same pointer, and b keeps the shared one.
    Material* own = a->GetMaterial();
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
    own->SetMainColor(Color::Green());
    EXPECT_EQ(shared->GetMainColor(), Color::Red());
    EXPECT_EQ(b->SharedMaterial(), shared);
    // An instantiated copy of an object starts from the shared state again.
    GameObject* c = w.Instantiate(a->gameObject());
    auto* cr = c->GetComponent<MeshRenderer>();
    // The new object shares a's private copy, because that is what a was using. It counts as
    // shared for the new renderer, so its first GetMaterial makes another copy.
    EXPECT_EQ(cr->SharedMaterial().get(), own);
    EXPECT_NE(cr->GetMaterial(), own);
    // Swapping in a shared material again means the next GetMaterial copies it.
    a->SetSharedMaterial(shared);
    EXPECT_NE(a->GetMaterial(), shared.get());
}

TEST(MeshFilter, OwnMeshIsACopyOnFirstUse) {
    World w;
    auto mesh = MeshPrimitives::Box();
    auto* f1 = w.CreateObject("a")->AddComponent<MeshFilter>(mesh);
    auto* f2 = w.CreateObject("b")->AddComponent<MeshFilter>(mesh);
    // The same rule as for materials: the first GetMesh copies, the second returns that copy, and
    // the other filter still holds the original.
    Mesh* own = f1->GetMesh();
    EXPECT_NE(own, mesh.get());
    EXPECT_EQ(f1->GetMesh(), own);
    EXPECT_EQ(f2->sharedMesh, mesh);
}
