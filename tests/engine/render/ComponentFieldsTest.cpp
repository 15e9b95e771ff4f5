/*
 * Pins the field names and kinds that render and physics components declare for reflection. A
 * table drives the common check, then the material list and the clear flags get a closer look at
 * what their type descriptors carry.
 */
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using reflect::Kind;

// Prefab loading reads these declarations: names, kinds and resource tags must hold.
TEST(ComponentFields, RenderAndPhysicsComponentsDeclareTheirAuthoredFields) {
    // One row names a record, a field in it and the kind it must have. To cover another field, add
    // a row.
    struct Case {
        const reflect::RecordDesc& record;
        const char* field;
        Kind kind;
    };
    const Case cases[] = {
        {reflect::RecordOf<Camera>(), "fieldOfView", Kind::Float},
        {reflect::RecordOf<Camera>(), "clearFlags", Kind::Enum},
        {reflect::RecordOf<Camera>(), "cullingMask", Kind::Int},
        {reflect::RecordOf<Camera>(), "targetTexture", Kind::Custom},
        {reflect::RecordOf<Light>(), "shadows", Kind::Enum},
        {reflect::RecordOf<MeshFilter>(), "sharedMesh", Kind::Custom},
        {reflect::RecordOf<MeshRenderer>(), "sharedMaterials", Kind::List},
        {reflect::RecordOf<MeshRenderer>(), "castShadows", Kind::Bool},
        {reflect::RecordOf<BoxCollider>(), "size", Kind::Vec3},
        {reflect::RecordOf<SphereCollider>(), "radius", Kind::Float},
        {reflect::RecordOf<MeshCollider>(), "sharedMesh", Kind::Custom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const reflect::FieldDesc* f = c.record.FindField(c.field);
        // A missing field ends the test here, since the next line reads through the pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type->kind, c.kind);
    }
    const auto* mats = reflect::RecordOf<MeshRenderer>().FindField("sharedMaterials");
    // Kind::List says nothing about the contents, so the element type is checked too: its tag
    // marks it as a resource and pointee says which class.
    EXPECT_EQ(mats->type->element->customTag, "Resource");
    EXPECT_EQ(mats->type->element->pointee, std::type_index(typeid(Material)));
    const auto* flags = reflect::RecordOf<Camera>().FindField("clearFlags");
    long long v = 0;
    // Text is mapped to a number by name, and that number has to equal the C++ enumerator.
    EXPECT_TRUE(flags->type->EnumValue("Depth", v));
    EXPECT_EQ(v, static_cast<long long>(CameraClearFlags::Depth));
}
