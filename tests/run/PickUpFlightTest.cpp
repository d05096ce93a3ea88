// A coin taken in the level sends a copy of its HUD icon from where it was taken to the coin
// icon of the HUD, eased in, gone within half a second; the count is the pick-up's alone.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "LevelFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace {

using gametest::LevelTest;
using platform::Image;
using platform::UIRect;

constexpr const char* kCoinCourse = R"({"name": "Coin", "children": [
  {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"prefab": "prefabs/Collectable.json", "name": "Coin", "position": [0, 6, 0]}]})";

class PickUpFlightTest : public LevelTest {};

TEST_F(PickUpFlightTest, ATakenCoinFliesToTheCoinIconAndIsGone) {
  StartLevel(kCoinCourse);
  Step(90);
  Image& icon = On<Image>("FeedbackCanvas/FlyingIcon1");
  const Image& coinIcon = On<Image>("Canvas/HUD/CoinIcon");
  EXPECT_EQ(icon.color.a, 0.0f) << "nothing flies before a pick-up";
  ASSERT_EQ(player().totalCoins, 0);

  Place({0.0f, 6.0f, 0.0f});
  for (int i = 0; i < 10 && player().totalCoins == 0; ++i) Step();
  ASSERT_EQ(player().totalCoins, 1);
  EXPECT_EQ(icon.color.a, 1.0f);
  EXPECT_EQ(icon.sprite, coinIcon.sprite);

  const glm::vec2 target = On<UIRect>("Canvas/HUD/CoinIcon").ScreenRect().center();
  auto distance = [&] { return glm::distance(On<UIRect>("FeedbackCanvas/FlyingIcon1").ScreenRect().center(), target); };
  const float first = distance();
  EXPECT_GT(first, 100.0f) << "it starts at the character, well away from the HUD";
  float last = first;
  for (int i = 0; i < 24; ++i) {  // 0.4 s
    Step();
    const float now = distance();
    EXPECT_LT(now, last) << "frame " << i;
    last = now;
  }
  EXPECT_EQ(icon.color.a, 1.0f) << "still in the air at 0.4 s";
  EXPECT_LT(last, 0.3f * first) << "most of the way there";
  Step(4);  // 0.47 s
  EXPECT_EQ(icon.color.a, 0.0f);
  EXPECT_EQ(player().totalCoins, 1);
  EXPECT_EQ(On<Image>("FeedbackCanvas/FlyingIcon2").color.a, 0.0f) << "one coin, one flight";
}

}  // namespace
