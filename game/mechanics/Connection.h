#pragma once
// A set of wires whose plugs sit in the wrong sockets; the player drags plugs
// between sockets until every wire sits in its own. Repaired in place.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Random.h"
#include "game/appliance/Part.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Connection : public engine::ComponentOf<Connection, Part> {
public:
    enum class Dir { x = 0, y = 1, z = 2 };

    Connection() = default;

    std::vector<engine::Ref<engine::GameObject>> lineEndArr;
    std::vector<engine::Ref<engine::GameObject>> lineHeadArr;
    std::vector<engine::Ref<engine::Collider>> lineHeadCollider;
    std::vector<engine::Ref<engine::GameObject>> lineArr;
    // The spare socket, in the part's own space.
    engine::Vec3 emptyPos{-0.0902416f, 1.013354f, -0.2837541f};
    std::vector<engine::Vec3> targetHeadPosArr;
    std::vector<engine::Vec3> targetHeadLocPosArr;
    float oriDistance = 1;
    std::vector<int> realPosIndexRevert;
    std::vector<int> realPosIndex;
    bool isPointDown = false;
    int currIndex = -1;
    engine::Vec3 hitScreenPosition{0};
    engine::Vec3 pointDownMousePosition{0};
    float posXOffset = -0.025f;
    float lineScaleZ = 1;
    float pointRange = 0.027f;
    Dir lockDir = Dir::x;
    float minDirValue = 0;
    // The part-space axis held fixed while a plug is dragged (plugs move in that plane).
    Dir planeAxis = Dir::x;
    // Where a wire body starts behind its plug, in the plug's space.
    engine::Vec3 lineTailOffset{0, 0, 0};

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void TestPassPart() override;

    int WireCount() const { return static_cast<int>(lineHeadArr.size()); }
    bool IsSolved() const;
    // Deals the plugs into sockets: never solved, the spare is socket n.
    static std::vector<int> Shuffle(int wires, bool guide, engine::RandomGenerator& random);

    static void DeclareFields(engine::reflect::RecordBuilder<Connection>& b) {
        b.Base<Part>()
            .Field("lineEndArr", &Connection::lineEndArr)
            .Field("lineHeadArr", &Connection::lineHeadArr)
            .Field("lineHeadCollider", &Connection::lineHeadCollider)
            .Field("lineArr", &Connection::lineArr)
            .Field("emptyPos", &Connection::emptyPos)
            .Field("posXOffset", &Connection::posXOffset)
            .Field("lineScaleZ", &Connection::lineScaleZ)
            .Field("pointRange", &Connection::pointRange)
            .Field("lockDir", &Connection::lockDir)
            .Field("minDirValue", &Connection::minDirValue)
            .Field("planeAxis", &Connection::planeAxis)
            .Field("lineTailOffset", &Connection::lineTailOffset);
    }

private:
    void PlaceLine(int wire, const engine::Vec3& position, bool dragging);
    void CheckFinish();
    std::vector<float> lineLength_;  // each wire's modelled length
    std::vector<engine::Quat> plugRotation_;  // each plug's modelled local rotation
    std::vector<float> bodyScaleZ_;           // each body's modelled stretch
    bool solved_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::Connection::Dir, {"x", game::Connection::Dir::x}, {"y", game::Connection::Dir::y},
              {"z", game::Connection::Dir::z})
