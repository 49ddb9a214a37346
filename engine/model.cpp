#include "engine/model.h"

#include "engine/numtext.h"

namespace mavrel {

const std::array<std::string_view, 3> kLactationStageTexts = {"乾乳期", "泌乳初期", "泌乳中～後期"};
const std::array<std::string_view, 3> kPregnancyStageTexts = {"分娩10週以上前", "分娩前9～4週", "分娩前3週～分娩"};
const std::array<std::string_view, 4> kFetusTypeTexts = {"乳用種", "肉用種(単胎)", "肉用種(双胎)", "交雑種"};

void Model::applyCowDefaults() {
    const CowDefaults& d = settings.Cow;
    cow.BW = d.BW;
    cow.San = d.San;
    cow.Milk = d.Milk;
    cow.Fat = d.Fat;
    cow.DG = d.DG;
    cow.DairyStage = RoundToInt16(d.DairyStage);
    cow.Fetus = RoundToInt16(d.Fetus);
    cow.Dafter = RoundToInt16(d.Dafter);
    cow.TMR = RoundToInt16(d.TMR);
    cow.Nin = d.Nin;
}

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return std::string(text.substr(0, end));
}

}  // namespace mavrel
