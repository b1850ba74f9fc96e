#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ClientDataSet;
class TTlProgramSettings;

// An income or expense list: the program's standard items merged with the
// farm's own copies into one working list keyed by the item's historic
// code, the questions asked about one item, and the write-back of the
// standard items a farm uses into the farm's list.
//
// The standard list and the farm's list are borrowed: whoever creates the
// list keeps them open for its lifetime. Their layout is the family's: the
// key first, HistoricCode second, then Farm_Guid, UserDateModified and one
// more column; the copies set those themselves and copy every column from
// the sixth on by name.
class TDmOvhdIncExpCds : public QObject
{
    Q_OBJECT

public:
    TDmOvhdIncExpCds(QObject *AOwner, const QString &sFarmGUID, ClientDataSet *ProgCDS,
                     ClientDataSet *FarmCDS);
    ~TDmOvhdIncExpCds() override;

    // The settings whose time zone gives "now"; without them the system's
    // zone is used. Not owned.
    void setSettings(const TTlProgramSettings *settings) { m_settings = settings; }

    // The merged working list (owned).
    ClientDataSet *cdsData() const { return m_data.get(); }
    ClientDataSet *cdsTillora() const { return m_tillora; }
    ClientDataSet *cdsFarmer() const { return m_farmer; }
    QString farmGuid() const { return m_farmGuid; }

    // The standard list holds the code (its second field); left on that row.
    virtual bool ItemIsInTilloraCds(int the_code);
    // The farm's list holds the code in exactly that version (to the
    // millisecond); left on that row.
    virtual bool ItemIsInFarmerCds(int the_code, const QDateTime &dt_stamp);
    // The merged list holds the code; left on that row.
    virtual bool ItemExists(int the_code);

    int BudDisplayOrder(int code) { return displayOrder(code, "BudDisplayOrder"); }
    int LrbDisplayOrder(int code) { return displayOrder(code, "LrbDisplayOrder"); }
    int FloDisplayOrder(int code) { return displayOrder(code, "FloDisplayOrder"); }
    int ApDisplayOrder(int code) { return displayOrder(code, "APDisplayOrder"); }
    int AnDisplayOrder(int code) { return displayOrder(code, "AnDisplayOrder"); }
    QString Description(int code);
    bool Taxable(int code) { return flag(code, "Taxable"); }
    bool ModifyName(int code) { return flag(code, "ModifyName"); }
    bool ModifyParams(int code) { return flag(code, "ModifyParams"); }
    // The item's version; for an unknown item the current time in the
    // settings' zone.
    QDateTime UserDateModified(int code);
    // The short description of the item of the code rounded down to ten,
    // marked "C. " for a crop line (ones digit 1) and "L. " for a livestock
    // line (ones digit 2).
    QString ShortDesc(int iHistCode);

    // Puts the farm's copies of the used items (those the farm's list holds
    // in the used version) over the standard ones.
    void AddUsedItems(ClientDataSet *cdsUsed);
    // Appends to the farm's list a copy of every used standard item it does
    // not hold in the standard version, then saves the farm's list; false
    // when the save reported an error (the copies stay appended).
    bool SaveUsedItems(ClientDataSet *cdsUsed);

    // The listing as WalkTheList writes it.
    QStringList listingLines(const QString &sMsg) const;
    // Writes the listing to the debug log (logging category "kornstat.lists").
    void WalkTheList(const QString &sMsg) const;

protected:
    // Gives cdsData the farm list's structure and fills it from the standard
    // list (skipping inactive items when CheckActive), then merges cdsUsed.
    void buildBaseList(ClientDataSet *cdsUsed, bool CheckActive);
    bool flag(int code, const char *column);
    // A Boolean column of the merged list's current row.
    bool currentFlag(const char *column) const;
    // The listing's title line and the flag columns of its rows.
    virtual QString listingTitle() const = 0;
    virtual QStringList listingFlags() const = 0;

private:
    int displayOrder(int code, const char *column);
    QDateTime localNow() const;
    // Columns from the sixth on, by name, from the source's current row into
    // the destination's row being edited.
    static void copyTail(ClientDataSet *source, ClientDataSet *dest);

    QString m_farmGuid;
    ClientDataSet *m_tillora = nullptr;
    ClientDataSet *m_farmer = nullptr;
    std::unique_ptr<ClientDataSet> m_data;
    const TTlProgramSettings *m_settings = nullptr;
    struct Index;
    std::unique_ptr<Index> m_index;
};
