#pragma once
// The names by which components find each other: scene objects, tags, the one layer name and
// build indices.
namespace game::names {

inline constexpr const char* kDataManager = "DataManager";
inline constexpr const char* kSkinManager = "SkinManager";
inline constexpr const char* kManager = "Manager";
inline constexpr const char* kAudioManager = "AudioManager";
inline constexpr const char* kCamera = "Camera";
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kMessagesCanvas = "MessagesCanvas";
inline constexpr const char* kLevelCheck = "LevelCheck";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kPlayerPrefab = "PlayerPrefab";
inline constexpr const char* kSpiky = "Spiky";
// The world's look (sky, fog, zone palette) and the sun of a level scene.
inline constexpr const char* kEnvironment = "Environment";
inline constexpr const char* kSun = "Sun";
// The level's music, whose zone table groups the level slots into the map's zones.
inline constexpr const char* kMusic = "Music";

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kObstacleTag = "Obstacle";
inline constexpr const char* kLevelTag = "Level";

// The world map treats a tapped object on this layer like a level node.
inline constexpr const char* kUiLayer = "UI";

inline constexpr int kStartScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kWorldMapScene = 2;
inline constexpr int kLevelScene = 3;

}  // namespace game::names
