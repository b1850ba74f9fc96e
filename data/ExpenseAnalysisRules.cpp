/*
 * Tests the nine analysis flags of an expense list's current row against an ordered table of
 * sixteen rules, each a predicate with an optional repair and a message. check() first lets exempt
 * rows through, then optionally runs repairing passes, and finally makes one pass that only reads
 * and decides the answer. The dataset row is the shared state: flags are read afresh before each
 * rule, and repairs are posted straight into it. The order of the table therefore decides which
 * message is reported and which repair comes first.
 */
#include "ExpenseAnalysisRules.h"

#include "ClientDataSet.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace ExpenseAnalysisRules {
namespace {

// The Booleans the rules read and write.
enum Flag {
    WfCrop,
    WfLvst,
    WfRoe,
    CropDirect,
    CropAllocDirect,
    CropAllocOvhd,
    LvstDirect,
    LvstAllocDirect,
    LvstAllocOvhd,
    FlagCount
};

// Indexed by Flag, so the names must stand in exactly the order of the enum. A flag added there
// without a name here would leave a null pointer at the end of the array.
constexpr std::array<const char *, FlagCount> kColumns = {
    "AnWholeFarmCrop",  "AnWholeFarmLvst", "AnWholeFarmRoe",     "AnxCropDirect",   "AnxCropAllocDirect",
    "AnxCropAllocOvhd", "AnxLvstDirect",   "AnxLvstAllocDirect", "AnxLvstAllocOvhd"};

using Flags = std::array<bool, FlagCount>;
using Repair = std::initializer_list<std::pair<Flag, bool>>;

// applies answers true when the row breaks the rule, not when it keeps it. It sees only the flags
// and the historic code, so a rule cannot depend on other columns.
struct Rule
{
    bool (*applies)(const Flags &f, int code);
    Repair repair; // empty: the rule cannot be mended
    const char *message;
};

constexpr int kFeedCode = 5540;

const std::array<Rule, 16> &rules()
{
    // Built once, on the first call, and kept for the life of the program. A Repair only refers to
    // its pairs and does not own them, so the static storage also keeps those pairs alive.
    static const std::array<Rule, 16> all = {{
        {[](const Flags &f, int) {
             // With Whole Farm Crop, Rel. Oper. and Crop Allocated Direct on and the rest off,
             // this rule turns on the three flags it needs. The third rule then turns Crop
             // Allocated Direct off, so the later rules against combining it with the other crop
             // flags no longer apply.
             return f[WfCrop] && f[WfRoe] && !(f[CropDirect] && f[CropAllocOvhd] && f[LvstAllocOvhd]);
         },
         {{CropDirect, true}, {CropAllocOvhd, true}, {LvstAllocOvhd, true}},
         "The Crop Direct, Crop Allocated Overhead and Livestock Allocated Overhead must all be checked."},
        {[](const Flags &f, int) {
             return f[WfLvst] && f[WfRoe] && !(f[LvstDirect] && f[CropAllocOvhd] && f[LvstAllocOvhd]);
         },
         {{LvstDirect, true}, {CropAllocOvhd, true}, {LvstAllocOvhd, true}},
         "The Crop Allocated Overhead, Livestock Direct and Livestock Allocated Overhead must all be "
         "checked."},
        {[](const Flags &f, int) { return f[WfCrop] && f[WfRoe] && f[CropAllocDirect]; },
         {{CropDirect, true}, {CropAllocDirect, false}, {CropAllocOvhd, true}},
         "The Whole Farm Crop, Whole Farm Rel. Oper. and Crop Allocated Direct cannot all be checked."},
        {[](const Flags &f, int) { return f[WfLvst] && f[WfRoe] && f[LvstAllocDirect]; },
         {{LvstDirect, true}, {LvstAllocDirect, false}, {LvstAllocOvhd, true}},
         "The Whole Farm Lvst, Whole Farm Rel. Oper. and Lvst Allocated Direct cannot all be checked."},
        {[](const Flags &f, int code) {
             // The one rule that uses the code and the one with an empty repair, so it ends even a
             // repairing pass at once. Repairs posted by the rules before it stay in the row.
             return code == kFeedCode && (f[LvstDirect] || f[LvstAllocDirect] || f[LvstAllocOvhd]);
         },
         {},
         "Purchased Feed used by an enterprise is entered in the Feed Fed section and can not be turned on "
         "in "
         "the list of other expenses."},
        {[](const Flags &f, int) {
             return f[WfCrop] && f[WfLvst] && f[LvstAllocDirect] && f[CropAllocDirect];
         },
         {{CropDirect, true}, {CropAllocDirect, false}, {LvstDirect, true}, {LvstAllocDirect, false}},
         "The Whole Farm Crop, Whole Farm Lvst, Crop Allocated Direct and Lvst Allocated Direct cannot all "
         "be "
         "checked."},
        {[](const Flags &f, int) { return f[CropAllocDirect] && f[CropAllocOvhd]; },
         {{CropAllocDirect, true}, {CropAllocOvhd, false}},
         "The Allocated Direct and Overhead setting for crops cannot both be checked."},
        {[](const Flags &f, int) { return f[CropAllocDirect] && f[CropDirect]; },
         {{CropAllocDirect, true}, {CropDirect, false}},
         "The Allocated Direct and Direct setting for crops cannot both be checked."},
        {[](const Flags &f, int) { return f[LvstAllocDirect] && f[LvstAllocOvhd]; },
         {{LvstAllocDirect, true}, {LvstAllocOvhd, false}},
         "The Allocated Direct and Overhead setting for livestock cannot both be checked."},
        {[](const Flags &f, int) { return f[LvstAllocDirect] && f[LvstDirect]; },
         {{LvstAllocDirect, true}, {LvstDirect, false}},
         "The Allocated Direct and Direct setting for livestock cannot both be checked."},
        {[](const Flags &f, int) { return f[CropAllocDirect] && !f[WfCrop] && !f[WfRoe]; },
         {{WfRoe, true}},
         "Either the Whole Farm Crop or Related Operating setting must be checked."},
        {[](const Flags &f, int) { return f[CropAllocOvhd] && !f[WfRoe]; },
         {{WfRoe, true}},
         "The Whole Farm Related Operating setting must be checked."},
        {[](const Flags &f, int) { return f[LvstAllocDirect] && !f[WfLvst] && !f[WfRoe]; },
         {{WfRoe, true}},
         "Either the Whole Farm Livestock or Related Operating setting must be checked."},
        {[](const Flags &f, int) { return f[LvstAllocOvhd] && !f[WfRoe]; },
         {{WfRoe, true}},
         "The Whole Farm Related Operating setting must be checked."},
        {[](const Flags &f, int) { return f[CropDirect] && !f[WfCrop] && !f[WfRoe]; },
         {{WfCrop, true}},
         "Either the Whole Farm Crop or Related Operating setting must be checked."},
        {[](const Flags &f, int) { return f[LvstDirect] && !f[WfLvst] && !f[WfRoe]; },
         {{WfLvst, true}},
         "Either the Whole Farm Livestock or Related Operating setting must be checked."},
    }};
    return all;
}

// Expenses with these codes pass whatever their flags are, and repair leaves their rows untouched.
bool neverChecked(int code)
{
    switch (code) {
    case 6200:
    case 6210:
    case 6220:
    case 6240:
    case 6250:
    case 6480:
    case 6490: return true;
    default: return false;
    }
}

Flags readFlags(ClientDataSet &row)
{
    Flags flags{};
    for (int i = 0; i < FlagCount; ++i)
        flags[size_t(i)] = row.fieldByName(QLatin1String(kColumns[size_t(i)])).asBoolean();
    return flags;
}

// Writes only the columns named by the repair, in one edit and post. A pair may restate a value
// the flag already has, as {CropAllocDirect, true} does in the rule that turns Crop Allocated
// Overhead off.
void applyRepair(ClientDataSet &row, const Repair &repair)
{
    row.edit();
    for (const auto &[flag, value] : repair)
        row.fieldByName(QLatin1String(kColumns[size_t(flag)])).setAsBoolean(value);
    row.post();
}

// Mended means that at least one repair was posted during the pass. It does not promise that the
// row now keeps the rules, since a later repair may have upset an earlier one.
enum class PassResult { Clean, Mended, Broken };

PassResult runPass(ClientDataSet &row, int code, bool repair, QString *warning)
{
    bool mended = false;
    for (const Rule &rule : rules()) {
        // Each rule sees the row as the earlier repairs left it.
        if (!rule.applies(readFlags(row), code))
            continue;
        // A pass without repair stops at the first broken rule and so never writes to the row. A
        // repairing pass stops only at a rule that has nothing to apply.
        if (!repair || rule.repair.size() == 0) {
            *warning = QString::fromLatin1(rule.message);
            return PassResult::Broken;
        }
        applyRepair(row, rule.repair);
        mended = true;
    }
    return mended ? PassResult::Mended : PassResult::Clean;
}

} // namespace

bool check(ClientDataSet &expense, bool repair, QString *warning)
{
    QString ignored;
    // A caller may pass a null warning; the text then goes to a local string. Clearing it first
    // means a row that passes leaves no old message behind.
    QString &message = warning ? *warning : ignored;
    message.clear();
    const int code = expense.fieldByName(QStringLiteral("HistoricCode")).asInteger();
    if (neverChecked(code) || !expense.fieldByName(QStringLiteral("ModifyParams")).asBoolean())
        return true;
    if (repair) {
        // One pass is not enough: a later repair can break an earlier rule
        // again (rule 14 sets Rel. Oper., which rule 2 then needs more for).
        // Pass until a pass leaves the row as it found it. Some rows cannot
        // be mended by the table at all (rules 2 and 7 undo each other while
        // Crop Allocated Direct stays on); those settle into a repeating
        // pass and then fail the final check below, which tells the truth.
        constexpr int kMaxPasses = 16;
        // Example: only Whole Farm Crop and Livestock Allocated Overhead are on. Pass one turns on
        // Rel. Oper., pass two turns on Crop Direct and Crop Allocated Overhead, and pass three
        // changes nothing and ends the loop. The limit bounds the work should the flags never
        // settle.
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            const Flags before = readFlags(expense);
            if (runPass(expense, code, true, &message) == PassResult::Broken)
                return false;
            // Flags are compared instead of testing for Clean, because a pass can post repairs and
            // still end where it began. With Whole Farm Livestock, Rel. Oper., Crop Allocated
            // Direct, Livestock Direct and Livestock Allocated Overhead on, rule 2 turns Crop
            // Allocated Overhead on and rule 7 turns it off again.
            if (readFlags(expense) == before)
                break;
        }
    }
    // Serves both modes. After repairs it reports the first rule the settled row still breaks, and
    // its message goes to the caller.
    return runPass(expense, code, false, &message) == PassResult::Clean;
}

} // namespace ExpenseAnalysisRules
