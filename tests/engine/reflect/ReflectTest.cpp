/*
 * Checks that the record built from DeclareFields describes a struct well enough to read and
 * change it without knowing its type. One test walks from RecordOf to field descriptors, then
 * writes through their type-erased addresses and looks at the real members.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Reflect.h"

namespace {
// The gap between 0 and 5 tells an enumerator's value apart from its position in the name list.
enum class Shade { Dark = 0, Light = 5 };
}
RB_ENUM_NAMES(Shade, {"Dark", Shade::Dark}, {"Light", Shade::Light})

namespace {
using namespace engine::reflect;

struct Inner {
    int a = 1;
    static void DeclareFields(RecordBuilder<Inner>& f) { f.Field("a", &Inner::a); }
};
struct BaseRec {
    virtual ~BaseRec() = default;
    std::string title = "t";
    static void DeclareFields(RecordBuilder<BaseRec>& f) { f.Field("title", &BaseRec::title); }
};
struct Rec : BaseRec {
    int id = 7;
    float speed = 0.5f;
    bool on = false;
    char letter = 'x';
    Shade shade = Shade::Light;
    engine::Vec3 pos{1, 2, 3};
    std::vector<int> ids;
    std::vector<Inner> inners;
    static void DeclareFields(RecordBuilder<Rec>& f) {
        f.Base<BaseRec>();
        f.Field("id", &Rec::id).Field("speed", &Rec::speed).Field("on", &Rec::on);
        f.Field("letter", &Rec::letter).Field("shade", &Rec::shade).Field("pos", &Rec::pos);
        f.Field("ids", &Rec::ids).Field("inners", &Rec::inners);
    }
};
}  // namespace

TEST(ReflectTest, DeclaredFieldsDescribeKindsAndAddresses) {
    const RecordDesc& d = RecordOf<Rec>();
    EXPECT_EQ(d.name, "Rec");
    auto& all = d.AllFields();
    // One inherited title plus the eight fields Rec declares itself.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0].name, "title") << "inherited fields come first";
    Rec r;
    *static_cast<std::string*>(d.FindField("title")->address(&r)) = "changed";
    EXPECT_EQ(r.title, "changed");
    const FieldDesc* shade = d.FindField("shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->type->kind, Kind::Enum);
    // EnumValue turns the name into a number and setInt stores it through the address, so Shade is
    // never named in the write. Light is the starting value, so the change to Dark is visible.
    long long v = 0;
    EXPECT_TRUE(shade->type->EnumValue("Dark", v));
    shade->type->setInt(shade->address(&r), v);
    EXPECT_EQ(r.shade, Shade::Dark);
    EXPECT_EQ(shade->type->EnumName(5), "Light");
    EXPECT_EQ(d.FindField("letter")->type->kind, Kind::Char);
    EXPECT_EQ(d.FindField("pos")->type->kind, Kind::Vec3);
    const TypeDesc* inners = d.FindField("inners")->type;
    ASSERT_EQ(inners->kind, Kind::List);
    EXPECT_EQ(inners->element->kind, Kind::Record);
    inners->listResize(inners == nullptr ? nullptr : d.FindField("inners")->address(&r), 2);
    EXPECT_EQ(r.inners.size(), 2u);
    EXPECT_EQ(d.FindField("missing"), nullptr);
    // clear sets the type's zero value, not the member's initialiser, so id goes from 7 to 0.
    d.FindField("id")->type->clear(d.FindField("id")->address(&r));
    EXPECT_EQ(r.id, 0);
}
