// The tables the game is built with: stages and sub-stages, small-girl scores, the power-up
// tables by level, the collection titles, reminder and share texts.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/assert.hpp"
#include "game/data/app_info.hpp"

namespace {

// Builds a level table from its runs, in whole units of 10^-decimals so that no rounding
// accumulates: the entry for level L is the float nearest to the decimal value, as a literal
// in the source would be.
class LevelTableBuilder {
public:
    // The number of digits after the point that a unit is worth: with 4, the unit 73 becomes
    // 0.0073. Calls are chained in level order, because the entry at index i belongs to level i +
    // 1.
    explicit LevelTableBuilder(int decimals) : m_decimals(decimals) {}

    // Appends these values, one level each.
    LevelTableBuilder& values(std::initializer_list<int> units)
    {
        m_units.insert(m_units.end(), units);
        return *this;
    }
    // Goes on from the last value by `step` a level until the entry of `untilLevel`.
    LevelTableBuilder& stepTo(int step, int untilLevel)
    {
        // back() of an empty vector is undefined, so a chain has to open with values().
        ENGINE_ASSERT(!m_units.empty(), "a run needs a value to start from");
        // untilLevel is the level to reach, not the number of steps. After values({20}), stepTo(2,
        // 6) adds the five entries 22 to 30 for levels 2 to 6. A table that is already that long
        // stays as it is.
        while (static_cast<int>(m_units.size()) < untilLevel) {
            m_units.push_back(m_units.back() + step);
        }
        return *this;
    }

    // Writes the units out as decimal text and lets strtof choose the float. With 4 decimals scale
    // is 10000, so 350 splits into 0 and 350 and becomes "0.0350"; without the zero padding it
    // would read as 0.350.
    std::vector<float> buildFloats() const
    {
        ENGINE_ASSERT(m_units.size() == AppInfo::kLevelTableSize, "a level table has 100 levels");
        int scale = 1;
        for (int i = 0; i < m_decimals; ++i) {
            scale *= 10;
        }
        std::vector<float> table;
        table.reserve(m_units.size());
        for (const int units : m_units) {
            char text[32];
            // Units must not be negative: the remainder would bring its own minus sign behind the
            // point, and strtof would stop reading there. The falling deceleration run ends at
            // 215, still above zero.
            std::snprintf(text, sizeof text, "%d.%0*d", units / scale, m_decimals, units % scale);
            table.push_back(std::strtof(text, nullptr));
        }
        return table;
    }

    std::vector<int> buildInts() const { return m_units; }

private:
    int m_decimals;
    std::vector<int> m_units;
};

// A run of `count` levels at the same gem price.
void appendPrice(std::vector<int>& table, int count, int price)
{
    // The cast gives insert the vector's own size type. A negative count would turn into a huge
    // one, so counts must be zero or more.
    table.insert(table.end(), static_cast<size_t>(count), price);
}

// One sub-stage as written in the table. It carries no id: initStages numbers the rows by
// position, so a row put in the middle renumbers those after it.
struct SubStageRow {
    std::map<int, int> smallGirlWeights;
    const char* clearMessage;
};

// From sub-stage 2-1 on, each sub-stage brings one new girl at the highest weight and moves
// the four before her down one step.
std::map<int, int> fiveGirls(int a, int b, int c, int d, int e)
{
    // The weights add up to 100 only if the five ids differ, since a map keeps one entry per key.
    // From 2-1 to 2-2, girl 7 comes in at 40, 5 drops to 30, 2 to 15, 4 to 10, 1 to 5, and 3
    // leaves.
    return {{a, 40}, {b, 30}, {c, 15}, {d, 10}, {e, 5}};
}

// One stage as written in the table. Its single rivalId serves the whole stage: initStages gives
// it the full weight of 100 in each sub-stage.
struct StageRow {
    int id;
    int charaId;
    const char* name;
    int rivalId;
    std::vector<SubStageRow> subStages;
};

// The six stages in order, each with its sub-stages in order.
const StageRow kStageRows[] = {
    {1,
     1,
     "時代は壁ドンより頭ぽんぽん",
     1,
     {
         {{{3, 100}},
          "あっ、あなたのことがっ！\nしゅ・しゅ・・しゅ・・・しゅ・・・・\nしゅきーーーーーーー"
          "！！"},
         {{{1, 70}, {3, 30}},
          "ねぇ、いま頭ぽんぽんしたでしょ？\nもう一回してくれたら\n付き合ってあげてもいいよっ"
          "！"},
         {{{4, 55}, {1, 30}, {3, 15}},
          "図書室でずっと見てたの\n気づいてなかったでしょ？\nこれからは隣に座らせてね♪"},
         {{{2, 45}, {4, 30}, {1, 15}, {3, 10}},
          "屋上まで追いかけてくるなんて\nずるいよぉ・・・\nもう、好きになっちゃったじゃん！！"},
     }},
    {2,
     1,
     "スケバンデカは初代の由貴派",
     1,
     {
         {fiveGirls(5, 2, 4, 1, 3),
          "あたいを捕まえるたぁ\nいい度胸してんじゃないの\n今日からあんたの女だよっ！"},
         {fiveGirls(7, 5, 2, 4, 1),
          "べ、別にあんたのために\nスカート長くしたんじゃ\nないんだからねっ！！"},
         {fiveGirls(9, 7, 5, 2, 4),
          "お前と一緒にいると\nワクワクがとまんねぇよ♪♪\nこれからも、横にいてくれよなっ!!!"},
         {fiveGirls(10, 9, 7, 5, 2),
          "夕焼けの校舎裏で\nタイマン張った仲じゃない\n一生ついてくよ、ダーリン！"},
     }},
    {3,
     2,
     "バスケ通りって浸透してる？",
     2,
     {
         {fiveGirls(13, 10, 9, 7, 5),
          "ショップ店員のあたしを\n口説き落とすなんて\nお客さん、やるじゃーん♪"},
         {fiveGirls(16, 13, 10, 9, 7), "スリーポイントより\nあなたのハートを\n決めちゃいたいな♪♪"},
         {fiveGirls(18, 16, 13, 10, 9),
          "ポテト半分こしよ？\n・・・って、あなたのことは\n半分じゃ足りないっ！！"},
         {fiveGirls(17, 18, 16, 13, 10),
          "このプリ、待ち受けにするね\nずっと一緒に写ってたいな\nだーいすき！！"},
         {fiveGirls(11, 17, 18, 16, 13),
          "ふぁわあああああん\nキュンって!!キュンって!!!\n私の心ときめきメモリアリング"},
         {fiveGirls(14, 11, 17, 18, 16),
          "この通りでいちばんの\nカレシ見つけちゃった♪\nもう誰にも渡さないもんっ！"},
     }},
    {4,
     2,
     "原宿駅前留学NOBA",
     2,
     {
         {fiveGirls(19, 14, 11, 17, 18),
          "アイ・ラブ・ユー・・・\nって、英会話で習ったの\n使うの今日が初めてだよ♪"},
         {fiveGirls(22, 19, 14, 11, 17),
          "パステルカラーの毎日に\nあなたっていう差し色\nいただきましたーっ！！"},
         {fiveGirls(20, 22, 19, 14, 11),
          "クレープより甘いのは\nあなたのその笑顔\nひとくち、ちょうだい♪"},
         {fiveGirls(23, 20, 22, 19, 14),
          "読者モデルのあたしが\n本気で走ったのに・・・\n負けたから、好きにしてっ！"},
         {fiveGirls(12, 23, 20, 22, 19),
          "ハロー、マイダーリン！\n駅前で待ち合わせするの\nずっと夢だったんだぁ♪"},
         {fiveGirls(25, 12, 23, 20, 22), "・・・・・・・・"},
     }},
    {5,
     3,
     "眠らない街・・・歌舞伎町",
     3,
     {
         {fiveGirls(21, 25, 12, 23, 20),
          "お店じゃ見せない顔\nあなたにだけ見せてあげる\n今夜は帰さないゾ♪"},
         {fiveGirls(24, 21, 25, 12, 23),
          "ネオンより眩しいのは\nあなたのその笑顔\n・・・指名しちゃおっかな！"},
         {fiveGirls(8, 24, 21, 25, 12),
          "朝まで追いかけてくるなんて\nあなたタフすぎ！！\nもうメロメロだよぉ～"},
         {fiveGirls(6, 8, 24, 21, 25),
          "シャンパンタワーより\nあなたの愛が欲しいの\n一気に飲み干しちゃう！"},
         {fiveGirls(26, 6, 8, 24, 21),
          "眠らない街で\n眠れないほどドキドキ\nどうしてくれるのっ！？"},
         {fiveGirls(31, 26, 6, 8, 24),
          "ナンバーワンなんていらない\nあなたの1番になりたいの\n・・・ダメ？"},
     }},
    {6,
     3,
     "2丁目での真実",
     3,
     {
         {fiveGirls(32, 31, 26, 6, 8),
          "あらやだ、アタシを\n捕まえちゃうなんて\nアンタ、見る目あるじゃない♪"},
         {fiveGirls(34, 32, 31, 26, 6),
          "ちょうちんの灯りの下で\n真実の愛、見つけたわ\n乾杯しましょっ！！"},
         {fiveGirls(35, 34, 32, 31, 26),
          "男とか女とか\nそんなの関係ないの\nアンタが好きなのよぉ～！！"},
         {fiveGirls(37, 35, 34, 32, 31),
          "カウンター越しに\nずっと待ってたのよ\nもう離さないわよっ！"},
         {fiveGirls(38, 37, 35, 34, 32),
          "ここまで来たら\nもう逃げられないわよ\nたっぷり愛してあ・げ・る♪"},
         {fiveGirls(33, 38, 37, 35, 34),
          "朝日が昇るまで語りましょ\nアタシの真実の愛\n全部アンタにあげちゃう！！"},
     }},
};

}  // namespace

// Rebuilds m_stages from kStageRows, so a second call leaves no duplicates but ends the life of
// records that pointers from before refer to. The rows hold maps and vectors that are built at
// program start, so this must not run from another file's static initializer, which might come
// first.
void AppInfo::initStages()
{
    m_stages.clear();
    for (const auto& row : kStageRows) {
        StageInfo stage;
        stage.id = row.id;
        stage.charaId = row.charaId;
        stage.name = row.name;
        stage.scoreRate = 1.0f;
        // Starts again for each stage: the six rows of stage 3 become sub-stages 1 to 6, not a
        // continuation of stage 2.
        int subId = 1;
        for (const auto& subRow : row.subStages) {
            SubStageInfo sub;
            sub.id = subId++;
            sub.smallGirlWeights = subRow.smallGirlWeights;
            sub.rivalWeights = {{row.rivalId, 100}};
            sub.clearMessages = {subRow.clearMessage};
            stage.subStages.push_back(std::move(sub));
        }
        m_stages.push_back(std::move(stage));
    }
}

// Pairs of small-girl id and score, replaced as a whole. Every id used in kStageRows has an entry
// here, and a girl added there needs one too. Ids 15, 27 to 30, 36 and 39 to 48 stand in no stage
// row; they hold 110, except 41 with 100.
void AppInfo::initSmallGirlScores()
{
    m_smallGirlScores = {
        {1, 3},     {2, 30},    {3, 1},     {4, 7},     {5, 250},   {6, 3100},  {7, 300},
        {8, 2450},  {9, 400},   {10, 680},  {11, 1120}, {12, 2250}, {13, 700},  {14, 1280},
        {15, 110},  {16, 820},  {17, 1090}, {18, 940},  {19, 1420}, {20, 1670}, {21, 2300},
        {22, 1530}, {23, 2010}, {24, 2310}, {25, 2200}, {26, 3100}, {27, 110},  {28, 110},
        {29, 110},  {30, 110},  {31, 3819}, {32, 4010}, {33, 4930}, {34, 4150}, {35, 4320},
        {36, 110},  {37, 4540}, {38, 4790}, {39, 110},  {40, 110},  {41, 100},  {42, 110},
        {43, 110},  {44, 110},  {45, 110},  {46, 110},  {47, 110},  {48, 110},
    };
}

// Rebuilds the power-up tables, with level 1 at index 0. The stamina chain shows how to read them:
// 20 units are 2.0 at level 1, steps of 2 reach 30 at level 6, and steps of 1 reach 124, which is
// 12.4, at level 100. Each float chain ends with a run to 100 because buildFloats checks for that
// length.
void AppInfo::initLevelTables()
{
    // Units of 0.1.
    m_maxStaminaTable = LevelTableBuilder(1).values({20}).stepTo(2, 6).stepTo(1, 100).buildFloats();

    // Units of 0.0001.
    m_staminaRecoveryTable =
        LevelTableBuilder(4)
            .values({70, 73, 76, 80, 82, 86, 88, 90})
            .stepTo(2, 47)
            .values({160, 162, 164, 176, 178, 170, 172, 174, 186, 188, 180, 182, 184})
            .values({196})
            .stepTo(2, 100)
            .buildFloats();

    // Units of 0.0001.
    m_accelerationTable =
        LevelTableBuilder(4).values({44}).stepTo(4, 5).stepTo(2, 100).buildFloats();
    // Falls with the level: 0.0350 at level 1, 0.0305 at level 10 after nine steps of 5, and
    // 0.0215 at level 100 after ninety steps of 1.
    m_decelerationTable =
        LevelTableBuilder(4).values({350}).stepTo(-5, 10).stepTo(-1, 100).buildFloats();

    // Units of 0.01.
    m_maxSpeedRateTable = LevelTableBuilder(2)
                              .values({199, 220, 230, 240, 250})
                              .stepTo(5, 15)
                              .stepTo(4, 40)
                              .stepTo(3, 100)
                              .buildFloats();
    // The run to level 63 ends at 299 units, so the first step of 1 gives the 300 of level 64, and
    // the table closes at 336, or 3.36.
    m_heartBonusRateTable = LevelTableBuilder(2)
                                .values({100, 110, 115, 120, 125, 124})
                                .stepTo(4, 10)
                                .stepTo(3, 63)
                                .stepTo(1, 100)  // 3.0 at level 64
                                .buildFloats();

    // appendPrice adds to what is there, so without this a second call would double the table to
    // 200 entries.
    m_levelupDiamonds.clear();
    appendPrice(m_levelupDiamonds, 5, 3);    // levels 1-5
    appendPrice(m_levelupDiamonds, 5, 5);    // 6-10
    appendPrice(m_levelupDiamonds, 5, 8);    // 11-15
    appendPrice(m_levelupDiamonds, 15, 10);  // 16-30
    appendPrice(m_levelupDiamonds, 10, 15);  // 31-40
    appendPrice(m_levelupDiamonds, 10, 20);  // 41-50
    appendPrice(m_levelupDiamonds, 20, 25);  // 51-70
    appendPrice(m_levelupDiamonds, 10, 30);  // 71-80
    appendPrice(m_levelupDiamonds, 10, 35);  // 81-90
    appendPrice(m_levelupDiamonds, 10, 40);  // 91-100
    // The counts above must add up to the table size: 5 + 5 + 5 + 15 + 10 + 10 + 20 + 10 + 10 + 10
    // = 100. Lengthening one run means shortening another.
    ENGINE_ASSERT(m_levelupDiamonds.size() == kLevelTableSize, "a level table has 100 levels");

    // This list has ten prices, not one for each of 100 levels, so an index valid for the other
    // tables can lie outside it.
    m_levelupJumpDiamonds = {15, 30, 60, 80, 100, 120, 140, 160, 180, 200};
}

// Each list is assigned as a whole, so calling this again replaces the texts instead of adding to
// them.
void AppInfo::initTexts()
{
    // Title and number, with the numbers rising from row to row. The first is -1, which lies below
    // a count of zero, so even a player with nothing collected is past it.
    m_collectionLevels = {
        {"クラスの人気者", -1},
        {"学年のモテ王", 100},
        {"全校の憧れ", 300},
        {"町内のヒーロー", 800},
        {"地下アイドル", 1000},
        {"市民会館レベル", 1500},
        {"県民会館レベル", 2000},
        {"HHKホールレベル", 2400},
        {"バシフィコ横浜レベル", 3500},
        {"両国国技館レベル", 6000},
        {"武道館レベル", 9000},
        {"セイブドームレベル", 18000},
        {"トーキョードームレベル", 30000},
        {"ドジャースタジアム", 42000},
        {"国立競技場レベル", 56000},
        {"ミシガンスタジアム", 79000},
        {"渋谷区レベル", 100000},
        {"新宿区レベル", 200000},
        {"鳥取県レベル", 300000},
        {"グンマーレベル", 570000},
    };
    m_notification3DayTexts = {
        "モテ道ここで諦めます？もちょっとやりません？？",
        "プレゼント届いてまっせ!!",
        "女の子達があなたのお帰りをお待ちしております",
    };
    m_notification7DayTexts = {
        "まだあいつ出てきてないよ？ゲスの極みに到達しよう",
    };
    // A printf-style text: whoever fills it in passes an int for %d and then a C string for %s, in
    // that order. Another entry has to keep the same two places.
    m_shareTexts = {
        "今日までに%d人の女の子をメロメロにしたよ! #プリンボ 【Android】 %s",
    };
}
