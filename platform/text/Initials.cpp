/*
 * Turns a text into a string of search letters, one QChar at a time. Both text functions pass a
 * per-character function to one shared loop, which appends the non-null results, so the output can
 * be shorter than the input. The pinyin path converts the character to GBK and finds the range its
 * code falls in; the wubi path looks it up in a hash built once from rows of characters. ASCII
 * goes through one helper on both paths and does not reach the tables.
 */
#include "platform/text/Initials.h"

#include "platform/text/Gbk.h"

#include <QHash>

namespace text {

namespace {

// The common characters of GB2312 (level one, rows 16-55) are ordered by pinyin: the code of
// the first character of each initial letter. I, U and V begin no syllable.
struct Boundary {
    unsigned code;
    char letter;
};
// Must stay in ascending code order, because the search in pinyinInitial stops at the first entry
// above the code. An entry is the lowest code of its letter.
constexpr Boundary kPinyinBoundaries[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
// Highest code still counted as 'Z'; without this limit, later two-byte codes would get that
// letter too.
constexpr unsigned kPinyinLast = 0xD7F9;

// Wubi (86) codes begin with the key of the character's first root. The characters of the
// blood bank's and the laboratory's vocabulary and of common names, by that key.
constexpr struct {
    char key;
    const char* chars;
} kWubiTable[] = {
    {'G', "一王五天不下开玻球平更于互死至来政末画副再严两毒灭丙表型正丽静珍玲琳列琼理现环素速还青"},
    {'F', "土二干十寸雨去地城增坏动元者支吉直真志场境盐声超赤云运载教均规过进考示赵韩无零却远"},
    {'D', "大三石厂百原成存在压历厚左右有面碱磷感而奇确砂硬碳套龙夺帮磊码达耐"},
    {'S', "木丁西机板检相本析配酸酶醇杆核格样标校查想植梅林森要可栓柱术李杨酯"},
    {'A', "工花英药艾苯苷荧基式功切芽菌葡萄荷七东共其黄劳草世节甘落蒸荡期项燕芳"},
    {'H', "目上止卜睡虎眼具紫此步频卡点占瞬肯战"},
    {'J', "日早虫是时果最量显明晶易景昌电映影暴鉴临晓肾紧"},
    {'K', "口川叶号吸品器喉咳嗽哮另别呼跳足路中只噬虽员呈吐吴"},
    {'L', "田甲四车力输因团图界男思轴较轻辅转加罗累略胃困固圆回黑边国"},
    {'M', "山由贝几同骨岁峰内网肉周贮财购曲凡风央见册则典删"},
    {'T', "血自身生告升科种秒稀稳积称程移笔等第管简答筛算箱条物特长复备各务处冬行往征得德很徐微循衡千季香秀和委利片向系我短每敏知入适选秋"},
    {'R', "白手斤报拨抗后找提接投抽护换技的反质所制看年失气乌兵牛氨氧氮氯氢盾按指折捐掌排推振朱打"},
    {'E', "月用乃肝胆肠脂脏胸脑肺胞膜肌采受乳爱胶脉服胀腹膀胱且助县须悬盈胺及"},
    {'Q', "金鱼儿夕钙铁钾钠镁锌铜锰铅钟针钢然多名包勿句色外免角解象狂犯猪猫鲜欠急负乐久铺锡匀印"},
    {'W', "人八全份位体你他们作化代价什会合分今集食公个低供保信健倍值假停偏住伤伸依例使便侧候修付仪件任企众坐含舍命拿谷袋登储华伟何"},
    {'Y', "言文方广主这就变离率高市亦诊试诉论调计记认该说请谢讯详识读度库床应座底店序康庆衣毫充育亡京亮六永良义刘放施旅族为废询唐斌剂"},
    {'U', "立门冰冻冷凝次决减准况冲净病疗症疫痛疾瘤痰疹站新亲辛部单半关前首道美养差普着兰并头交产竞章童意音商闭间问闻阅北将状瓶益兼资效浆送郑"},
    {'I', "水小液法洗涤活沉淀滴浓浮混消没注治溶池汁汗流波泡泌泪油洁测浸润淋清深温渗游湿源溃溢滤演激少当光常尚党省学觉汉江滨沙河海湖洲洋滋梁兴"},
    {'O', "火米灯炎烧烦类粒粘粉精糖糊料燃炉数"},
    {'P', "之定实室容密宫害家宝守安完宏官宜审客宣宽寒察写军冠社神视补被初福字宋"},
    {'N', "心已尸乙性怀忆快情惯慢必忘忠恐恶悉惊怕恒悸民导异尿层屏展局届居屋属刷眉司以收书习蛋发改敢"},
    {'B', "子了也耳阳阴院陈阵除降限陆际随隐险附阿队防阻陪障孕孙孔聚职联取出函承卫"},
    {'V', "女刀九好如妇姓娘婴嫩始那即既寻录灵妊娠建娟退"},
    {'C', "又马巴对观欢难叉参能台允验驻骤通双劝"},
    {'X', "红细结纤维绝给级纯线组练经终绿缩弓引张弱强弹母比幼乡继续约纳纸统综编"},
};

const QHash<QChar, QChar>& wubiTable() {
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        for (const auto& row : kWubiTable) {
            const QString chars = QString::fromUtf8(row.chars);
            for (QChar c : chars)
                t.insert(c, QChar::fromLatin1(row.key));
        }
        // insert() replaces, so a character listed in two rows would keep the key of the later
        // row.
        return t;
    }();
    return table;
}

QChar asciiInitial(QChar c) {
    // The range test is needed because isLetterOrNumber() is also true for letters outside ASCII.
    if (c.unicode() < 0x80 && (c.isLetterOrNumber()))
        return c.toUpper();
    return {};
}

QString initials(const QString& s, QChar (*of)(QChar)) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const QChar letter = of(c);
        if (!letter.isNull())
            out += letter;
    }
    return out;
}

} // namespace

QChar pinyinInitial(QChar c) {
    if (c.unicode() < 0x80)
        return asciiInitial(c);
    const QByteArray gbk = toGbk(QString(c));
    // A character GBK lacks comes back as the single byte '?', so the length test drops it.
    if (gbk.size() != 2)
        return {};
    // The uchar casts stop a signed char from spreading its sign bit: bytes 0xB0 and 0xA1 give
    // 0xB0A1.
    const unsigned code = (unsigned(uchar(gbk[0])) << 8) | uchar(gbk[1]);
    if (code < kPinyinBoundaries[0].code || code > kPinyinLast)
        return {};
    char letter = kPinyinBoundaries[0].letter;
    // For 0xB3C0 the loop passes 'A', 'B' and 'C' (0xB2C1) and stops at 0xB4EE, leaving 'C'.
    for (const Boundary& b : kPinyinBoundaries) {
        if (code < b.code)
            break;
        letter = b.letter;
    }
    return QChar::fromLatin1(letter);
}

QChar wubiInitial(QChar c) {
    if (c.unicode() < 0x80)
        return asciiInitial(c);
    // value() gives a null QChar for a character not in the table, and initials() then leaves it
    // out.
    return wubiTable().value(c);
}

QString pinyinInitials(const QString& s) { return initials(s, &pinyinInitial); }
QString wubiInitials(const QString& s) { return initials(s, &wubiInitial); }

} // namespace text
