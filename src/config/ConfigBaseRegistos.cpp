// The small routines of the company configuration that read or write one stored value on
// their own: listing run number, average-cost lock date, export number, AT document list
// flag and the version rows.
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/LeituraConfig.h"
#include "config/RotinasConfig.h"
#include "db/TipoFalha.h"
#include "config/UtilizadorConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

namespace config {

using namespace leitura;

namespace {

// Opens cn on a stored connection string, whose password is decoded only at this point. The
// timeouts are set before Open because the connection timeout governs the opening itself; with
// tempos false, cn keeps the ones it has. A false result leaves the error in cn for the caller to
// raise or drop.
bool abrir(db::Connection& cn, const QString& ligacao, bool tempos)
{
    if (tempos) {
        cn.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
        cn.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
    }
    return cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(ligacao));
}
} // namespace

platform::ResultadoDe<qint32> ConfigBase::NumSeqMapa()
{
    // The number is claimed by compare-and-set, so two sale points never get the same one
    // (the listings put it into the names of their work tables).
    try {
        db::Connection cn;
        if (!abrir(cn, AdoConnection, true)) cn.throwLastError();
        // Each pass rereads the number, so a lost race just moves on to the next value. If this
        // station reads 41 and another stores 42 first, the UPDATE looking for 41 changes no row;
        // the next pass reads 42 and claims 43.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            db::Recordset rs = cn.Query(QStringLiteral("SELECT NumMapa ") + QStringLiteral(" FROM ConfigBase ") + QStringLiteral(" WHERE IdConf = 1"));
            if (rs.Eof()) return 1; // no row: nothing to advance
            const qint32 n = longo(rs.Text(QStringLiteral("NumMapa")));
            // Checked before n + 1 is formed, since that sum would overflow a signed 32-bit
            // integer.
            if (n == 2147483647) throw platform::VbError::overflow();
            // The value read goes back as a bound parameter: it is whatever the column holds.
            const bool nulo = rs.IsNull(QStringLiteral("NumMapa"));
            // In SQL a comparison with NULL is never true, so "= ?" would match no row for an
            // empty column and every attempt would fail.
            const QString antes = nulo ? QStringLiteral("NumMapa IS NULL") : QStringLiteral("NumMapa = ?");
            const QVariantList params = nulo ? QVariantList() : QVariantList{rs.Value(QStringLiteral("NumMapa"))};
            const long long r = cn.Exec(QStringLiteral("UPDATE ConfigBase SET NumMapa = %1 WHERE IdConf = 1 AND %2").arg(n + 1).arg(antes), params);
            if (r == 1) return n + 1;
        }
        // Reached only when all twenty attempts found the value changed by someone else; the catch
        // below turns it into the user's message.
        throw db::DbError(-1, QStringLiteral("NumMapa em disputa"));
    } catch (const std::exception& e) {
        return falhaNumSeqMapa(e);
    }
}

void ConfigBase::SaveDataPMC()
{
    db::Connection cn;
    if (!abrir(cn, AdoConnection, false)) return;
    cn.Execute(QStringLiteral("UPDATE ConfigBase SET ControloData = ") + SQLTextoLiteral(PmcData));
}

platform::Resultado falhaNumSeqMapa(const std::exception& e)
{
    return db::falhaSob(e, QStringLiteral("Número sequêncial da Listagem incorrecto.") + QChar(13) +
                               QStringLiteral("Contacte o seu revendedor ou os n/ serviços técnicos."));
}

qint32 ConfigBase::GetNumExport(db::Connection& cn)
{
    const QString sql = QStringLiteral(" SELECT ValueCFG FROM ConfigParam ") + QStringLiteral(" WHERE FieldCFG = 'EXPNUM' ");
    db::Recordset rs = cn.Query(sql);
    // A missing row counts as export number 1. The value stays in ExportNum, which PutNumExport
    // later compares with the table.
    ExportNum = rs.Eof() ? 1 : longo(rs.Text(QStringLiteral("ValueCFG")));
    return ExportNum;
}

// Advances the stored number only if it still equals ExportNum: with 7 in the member, the row goes
// from '7' to '8'. False means no row matched, because the number moved on or the row doesn't
// exist. ExportNum itself is not advanced, so call GetNumExport again before the next export.
bool ConfigBase::PutNumExport(db::Connection& cn)
{
    const qint32 n = ExportNum;
    if (n == 2147483647) throw platform::VbError::overflow();
    const long long r = cn.Exec(QStringLiteral(" UPDATE ConfigParam SET ValueCFG = ") + SQLTextoLiteral(QString::number(qint64(n) + 1)) +
                                QStringLiteral(" WHERE FieldCFG = 'EXPNUM' AND ValueCFG = ") + SQLTextoLiteral(QString::number(n)));
    return r > 0;
}

bool ConfigBase::SaveExportListaAT(db::Connection& cn, bool valor)
{
    // Delete and insert in one transaction (nested in the caller's), so a failed insert
    // never leaves the key missing.
    db::Transaccao t(cn);
    if (!t.ok()) return false;
    // A delete that finds no row returns 0 and still counts as success, so the first save works
    // too. The && keeps the insert from running after a failed delete.
    const bool ok =
        cn.Execute(QStringLiteral("DELETE FROM ConfigParam WHERE FieldCFG = 'EX_AT'")) >= 0 &&
        cn.Execute(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES ( ") +
                   QStringLiteral(" 'EX_AT'") + QStringLiteral(", ") + (valor ? QStringLiteral("'1'") : QStringLiteral("'0'")) + QStringLiteral(", ") +
                   cn.motor().DataServidorTexto() + QStringLiteral(" , ") + SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(") ")) >= 0;
    if (!ok || !t.Commit()) return false;
    // The member changes only after the commit, so on failure it still holds the earlier flag.
    ListaDocAT = valor;
    return true;
}

// On false, whether from a failed query or a missing row, PmcData keeps its previous value.
bool ConfigBase::GetPmcData(db::Connection& cn)
{
    // Bound: read at every stock posting, prepared once by the connection.
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT Controlodata FROM ConfigBase WHERE IdConf = ?"), {1});
    if (!rs.ok() || rs.Eof()) return false;
    PmcData = rs.Text(QStringLiteral("ControloData")).trimmed();
    return true;
}

bool ConfigBase::PutPmcData(db::Connection& cn, const QString& data)
{
    return cn.Execute(QStringLiteral("UPDATE ConfigBase SET ControloData = ") + SQLTextoLiteral(data)) >= 0;
}

// Stores UltimaVersao under VERSAO for tipo 0, or QORVersao under VE_QOR for tipo 1, replacing the
// earlier row.
platform::Resultado ConfigBase::SaveVersaoConfig(int tipo)
{
    const QString chave = tipo == 0 ? QStringLiteral("VERSAO") : QStringLiteral("VE_QOR");
    const QString valor = tipo == 0 ? UltimaVersao : QORVersao;
    db::Connection cn;
    try {
        // The choices above treat every nonzero tipo as 1, so this test must come before any
        // write; otherwise tipo 2 would overwrite the VE_QOR row.
        if (tipo != 0 && tipo != 1)
            return platform::Resultado::falha(platform::Falha::Recusada, QStringLiteral("FALHA AO GRAVAR DADOS VERSÃO EM USO"),
                                              QStringLiteral("Tipo de versão inválido"));
        if (!abrir(cn, AdoConnection, false)) cn.throwLastError();
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // Deleting first keeps one row per key, and the shared transaction means the old version
        // is lost only if the new one is stored.
        cn.Exec(QStringLiteral("DELETE FROM ConfigParam WHERE FieldCFG = ") + SQLTextoLiteral(chave));
        cn.Exec(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (") + SQLTextoLiteral(chave) +
                QStringLiteral(", ") + SQLTextoLiteral(valor) + QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") +
                SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(")"));
        if (!t.Commit()) cn.throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO GRAVAR DADOS VERSÃO EM USO"));
    }
    return {};
}

} // namespace config
