#pragma once
// The game's constants: identity, the virtual screen, element type codes, tags, layer names,
// resource paths and names, music and sound identifiers, particle names.
#include <cstdint>
#include <string>

class clGameDefs {
public:
    // [SECTION] Identity and screen
    static constexpr std::int32_t cAPP_ID = 24;
    static constexpr const char* cVERSION = "1.0.0";
    static constexpr const char* cAPP_NAME = "Gyrolla";
    static constexpr int cSCREEN_VIRTUAL_WIDTH = 768;
    static constexpr int cSCREEN_VIRTUAL_HEIGHT = 1024;
    static constexpr float cASPECT_RATIO = 0.7496617f; // not exactly 768 / 1024
    // The screen shapes (width / height) the cameras' field of view and the menus' stretch are
    // made for, from the virtual screen to the tallest phones; other shapes get bars.
    static constexpr float cSCREEN_ASPECT_WIDEST = 3.0f / 4.0f;
    static constexpr float cSCREEN_ASPECT_NARROWEST = 9.0f / 19.5f;
    static constexpr int cTARGET_FRAME_RATE = 60;
    static constexpr float cGAME_SPEED_DEFAULT = 2.0f;
    static constexpr int cNUMBER_PRODUCTS = 56;
    // The maker's social page and the store pages are settings (see clSettings).

    // [SECTION] Element type codes
    static constexpr std::int32_t cGAME_ELEMENT_NULL = -1;
    static constexpr std::int32_t cGAME_ELEMENT_PLAYER = 0;
    static constexpr std::int32_t cGAME_ELEMENT_PLATFORM = 1;
    static constexpr std::int32_t cGAME_ELEMENT_ITEM = 2;
    static constexpr std::int32_t cGAME_ELEMENT_BARRIER = 3;
    static constexpr std::int32_t cGAME_ELEMENT_HAZARD = 4;
    static constexpr std::int32_t cGAME_ELEMENT_ENEMY = 5;
    static constexpr std::int32_t cGAME_ELEMENT_PROP = 6;
    static constexpr std::int32_t cGAME_ELEMENT_SPECIAL = 7;
    static constexpr std::int32_t cGAME_ELEMENT_PROJECTILE = 100;
    static constexpr std::int32_t cGAME_ELEMENT_PARTICLE = 101;

    // [SECTION] Tags
    static constexpr const char* cTAG_PLAYER = "Player";
    static constexpr const char* cTAG_PLATFORM = "Platform";
    static constexpr const char* cTAG_ITEM = "Item";
    static constexpr const char* cTAG_SPECIAL = "Special";
    static constexpr const char* cTAG_BARRIER = "Barrier";
    static constexpr const char* cTAG_HAZARD = "Hazard";
    static constexpr const char* cTAG_ENEMY = "Enemy";
    static constexpr const char* cTAG_PROP = "Prop";
    static constexpr const char* cTAG_PROJECTILE = "Projectile";
    static constexpr const char* cTAG_CAMERA = "MainCamera";

    // [SECTION] Layer names
    static constexpr const char* cLAYERMASK_GROUND = "Ground";
    static constexpr const char* cLAYERMASK_SOLID = "Solid";
    static constexpr const char* cLAYERMASK_PLAYER = "Player";
    static constexpr const char* cLAYERMASK_ENEMY = "Enemy";
    static constexpr const char* cLAYERMASK_TRIGGER = "Trigger";

    // [SECTION] Resource paths and instance names
    static constexpr const char* cPREFAB_PLAYFIELD_PATH = "Playfield";
    static constexpr const char* cPREFAB_PLAYFIELD_NAME = "Playfield";
    static constexpr const char* cPREFAB_MENU_MAIN = "Menus/MenuMain";
    static constexpr const char* cPREFAB_MENU_PAUSED = "Menus/MenuPaused";
    static constexpr const char* cPREFAB_MANAGER_PATH = "Managers/";
    static constexpr const char* cPREFAB_GAME_PATH = "Game/";
    static constexpr const char* cPREFAB_GAME_PLAYERS_PATH = "Game/Players/";
    static constexpr const char* cPREFAB_SHOP_PLAYERS_PATH = "Game/Shop/";
    static constexpr const char* cPREFAB_THEMES_TOWER_PATH = "Menus/SubMenus/";
    static constexpr const char* cPREFAB_MANAGER_PROFILE_NAME = "ProfileManager";
    static constexpr const char* cPREFAB_MANAGER_ASSET_NAME = "AssetManager";
    static constexpr const char* cPREFAB_MANAGER_PATTERN_NAME = "PatternManager";
    static constexpr const char* cPREFAB_MANAGER_SCENE_NAME = "SceneManager";
    static constexpr const char* cPREFAB_MANAGER_GAME_NAME = "GameManager";
    static constexpr const char* cPREFAB_MANAGER_SOUND_NAME = "SoundManager";
    static constexpr const char* cPREFAB_MANAGER_NEWS_NAME = "NewsManager";
    static constexpr const char* cPREFAB_MANAGER_AD_NAME = "AdManager";
    static constexpr const char* cPREFAB_MANAGER_IAP_NAME = "IAPManager";
    static constexpr const char* cPREFAB_MANAGER_MISSION_NAME = "MissionSystem";
    static constexpr const char* cPREFAB_HUD_NAME = "HUD";
    static constexpr const char* cPREFAB_ENGINE_NAME = "Engine";
    static constexpr const char* cPREFAB_PLAYER_NAME = "Player";
    static constexpr const char* cPREFAB_DISPENSER_NAME = "Dispenser";
    static constexpr const char* cPREFAB_PARTICLE_PATH = "Particles/PAR_";

    // [SECTION] Music and sounds (indices into the sound manager's lists)
    static constexpr std::int32_t cMUSIC_DEFAULT = 0;
    static constexpr std::int32_t cMUSIC_GAME = 1;
    static constexpr const char* cMUSIC_NAME_DEFAULT = "00_Default";
    static constexpr const char* cMUSIC_NAME_GAME = "01_Game";
    static constexpr std::int32_t cSOUND_CLICK_TAP = 0;
    static constexpr std::int32_t cSOUND_JUMP_MOTION = 1;
    static constexpr std::int32_t cSOUND_HIT = 2;
    static constexpr std::int32_t cSOUND_MONEY = 3;
    static constexpr std::int32_t cSOUND_PISTOL = 4;
    static constexpr std::int32_t cSOUND_MONEY_SPLASH = 5;
    static constexpr std::int32_t cSOUND_POINT = 6;
    static constexpr std::int32_t cSOUND_SPAWN_GEM = 7;
    static constexpr std::int32_t cSOUND_BULLET_HIT = 8;
    static constexpr std::int32_t cSOUND_MISSION_COMPLETED = 9;
    static constexpr std::int32_t cSOUND_UNLOCK_PLAYER = 10;
    static constexpr std::int32_t cSOUND_HAND_TOUCH = 11;
    // The vehicles' motor loops follow the table (picked by each vehicle's template).
    static constexpr std::int32_t cSOUND_MOTOR_CAR = 12;
    static constexpr std::int32_t cSOUND_MOTOR_TRUCK = 13;
    static constexpr std::int32_t cSOUND_MOTOR_BIKE = 14;

    // [SECTION] Particles (appended to cPREFAB_PARTICLE_PATH)
    static constexpr const char* cPARTICLE_NULL = "";
    static constexpr const char* cPARTICLE_COLLECT_GEM = "CollectGem";
    static constexpr const char* cPARTICLE_SPAWN_GEM = "SpawnGem";
    static constexpr const char* cPARTICLE_EXPLODE_GEM = "ExplodeGem";
    static constexpr const char* cPARTICLE_PLAYER_HIT = "PlayerHit";
    static constexpr const char* cPARTICLE_ENEMY_HIT = "EnemyHit";
    static constexpr const char* cPARTICLE_PROJECTILE_HIT = "ProjectileHit";
    static constexpr const char* cPARTICLE_MENU_REWARD_COLLECT = "MenuRewardCollect";

    // One entry of an actor family's asset table.
    struct stAssetDef {
        stAssetDef(std::int32_t aID, std::string aName, std::string aAssetPath)
            : pID(aID), pName(std::move(aName)), pAssetPath(std::move(aAssetPath)) {}
        std::int32_t pID;       // the actor's id within its type
        std::string pName;      // instance name
        std::string pAssetPath; // resource path
    };
};
