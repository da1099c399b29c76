// tests/game/objects/ObjectsFixture.h: a console with its heaps and a small archive of object
// definitions (16), gadget recipes (group 19), object models (group 69) and finished-gadget placements
// (group 71).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"
#include "tools/model/LevelWriter.h"

constexpr int kEffectBitmap = 150;  // a picture the effects can draw

class ObjectsTest : public HeapTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes and opens the archive: the definitions text, recipes for gadget indices 1,
    // 2,
    // ... (empty strings leave a member empty), the placements of the same indices, and with effectPicture a
    // picture (kEffectBitmap) the effects can draw.
    void MakeDisc(const std::string& definitions, const std::vector<std::string>& recipes = {},
                  const std::vector<std::vector<modelwriter::LevelEntry>>& placements = {},
                  bool effectPicture = false);
    // Loads 16, group 19, group 69 and group 71 as the fixed-resource load does.
    void LoadAll();

    std::unique_ptr<fixtures::TestDisc> disc;
};

// Definitions with two listed models and materials, the objects "Lens", "Tripod" and "Hammer" and the
// placeholder gadget plus two gadgets, ahead of whatever gadgets follow.
std::string DefinitionsText(const std::string& moreGadgets = "");
