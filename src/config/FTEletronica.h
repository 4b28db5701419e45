#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class Connection; }

namespace config {

// The company's electronic-invoice signing settings as the configuration holds them
// (ConfigBase.FTE). The printing area's ClsFTEletronica derives from this and installs a
// maker with instalarFabricaFTE; until then a stand-in with nothing active is made.
class FTEletronica {
public:
    virtual ~FTEletronica() = default;
    // The connection to read from (not owned; only used inside ReadDados).
    virtual void setAdoCn(db::Connection* cn) { adoCn_ = cn; }
    db::Connection* AdoCn() const { return adoCn_; }
    // Reads the settings for the company tax number: a note when there is nothing to sign
    // with (empty otherwise), or why they could not be read.
    virtual platform::ResultadoDe<QString> ReadDados(const QString& nif) { return QString(); }
    virtual bool Ativa() const { return false; }
    virtual QString PastaDestino() const { return {}; }

protected:
    db::Connection* adoCn_ = nullptr;
};

using FabricaFTE = std::function<std::shared_ptr<FTEletronica>()>;
void instalarFabricaFTE(FabricaFTE f);
std::shared_ptr<FTEletronica> novaFTE();

// The listing settings the configuration load feeds (cls2004ListaCfg of the printing area
// derives from this). Members store what they are given.
struct ListaCfgBase {
    virtual ~ListaCfgBase() = default;
    QString ClienteSt[6];   // 1..5
    QString ProdutoSt[5];   // 1..4
    QString Pvp1, Pvp2, Pvp3, Pvp4;
    short DecimaisPvp = 0;
    short DecimaisVendas = 0;
};

} // namespace config
