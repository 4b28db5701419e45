/*
 * Loads and saves the archive's settings, kept as key and value rows in a parameter table, and
 * hands out the next map number. Loading first sets defaults, then opens its own connection and
 * overwrites them row by row, gathering notices instead of failing. Saving makes sure the base row
 * exists, then replaces the whole parameter table in a separate transaction. Loading, saving and
 * numbering open their connections through one helper, which decodes the stored connection string.
 * The page margins are not part of this storage: they are passed on to the user's settings.
 */
#include "config/clsVarqCfgBase.h"
#include "db/RotinasEstrutura.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "config/ClsVarqTabelas.h"
#include "config/ConfigBase.h"
#include "config/LeituraConfig.h"
#include "config/RotinasConfig.h"
#include "config/UtilizadorConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TipoFalha.h"

#include <QCoreApplication>

namespace config {

using namespace leitura;

namespace {
const QString kVarqErroLer = QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");

} // namespace

// Gives the values that hold when a parameter has no row or the database can't be opened. The
// folders DirImagens and DirFiles and the name BDDocumentos are not reset here.
void clsVarqCfgBase::Inicializar()
{
    QuantidadeFormato = QStringLiteral("#,##0.000");
    PesoFormato = QStringLiteral("#,##0");
    codigo_.fill(false);
    Compactar = false;
    Eliminar = false;
    PastaTmp.clear();
    Autorizacao = 0;
    // Stays in force until a DVARQ row replaces it.
    DiasVarq = 120;
    EmailBCC.clear();
    SAFTEmailTO.clear();
    SAFTEmailCC.clear();
    NewBDPrincipal = false;
}

// PastaTmp is taken as a folder below the program's own: "tmp" with the program in /opt/app gives
// /opt/app/tmp, and a blank value gives /opt/app. The folder is not created here. Needs the
// QCoreApplication to exist.
QString clsVarqCfgBase::ArquivoTmp() const
{
    const QString pasta = QCoreApplication::applicationDirPath();
    const QString tmp = PastaTmp.trimmed();
    return tmp.isEmpty() ? pasta : pasta + QStringLiteral("/") + tmp;
}

// Reads the clock on each call, so two calls around midnight can differ.
QString clsVarqCfgBase::PmcData() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The four margins are held by the user's settings, so LoadConfig and SaveConfig neither read nor
// write them.
float clsVarqCfgBase::BottomMargin() const { return utilizador().margem(UtilizadorConfig::Fundo); }
void clsVarqCfgBase::setBottomMargin(float v) { utilizador().setMargem(UtilizadorConfig::Fundo, v); }
float clsVarqCfgBase::TopMargin() const { return utilizador().margem(UtilizadorConfig::Topo); }
void clsVarqCfgBase::setTopMargin(float v) { utilizador().setMargem(UtilizadorConfig::Topo, v); }
float clsVarqCfgBase::RightMargin() const { return utilizador().margem(UtilizadorConfig::Direita); }
void clsVarqCfgBase::setRightMargin(float v) { utilizador().setMargem(UtilizadorConfig::Direita, v); }
float clsVarqCfgBase::LeftMargin() const { return utilizador().margem(UtilizadorConfig::Esquerda); }
void clsVarqCfgBase::setLeftMargin(float v) { utilizador().setMargem(UtilizadorConfig::Esquerda, v); }

// Returns false on failure and leaves the error in cn, where callers pick it up with lastError or
// throwLastError.
bool clsVarqCfgBase::abrir(db::Connection& cn, bool tempos)
{
    // Set before Open, because the connection limit has to be in place while connecting. With
    // tempos false, as in SaveConfig, the connection keeps its own limits.
    if (tempos) {
        cn.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
        cn.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
    }
    return cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(AdoConnection));
}

// Reports problems as a list of notices; an empty list means that nothing went wrong on the way.
// It resets the object first, so unsaved changes to those settings are lost.
QList<AvisoLeitura> clsVarqCfgBase::LoadConfig()
{
    Inicializar();
    QList<AvisoLeitura> avisos;
    db::Connection cn;
    if (!abrir(cn, true)) {
        // Every later step needs the connection: one notice and the defaults stay.
        avisos.append({kVarqErroLer, cn.lastErrorNumber(), cn.lastError()});
        // Without a connection the flag is set just as for a database that lacks the archive's
        // column.
        NewBDPrincipal = true;
        return avisos;
    }
    // The presence of the ObjVarq column in the archive table is what tells a prepared database
    // from a new one.
    NewBDPrincipal = !DV2004RotinasBase::ExisteCampo(QStringLiteral("ObjVarq"), varqTabelas().Arquivo(), cn);
    {
        // Tests that the table can be read; no column is taken from it. A failure adds a notice
        // and loading goes on with the parameters.
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM ") + varqTabelas().ConfigBase() + QStringLiteral(" WHERE IdConf = 1"));
        if (!rs.ok()) avisos.append({kVarqErroLer, cn.lastErrorNumber(), rs.error()});
    }
    LoadParametros(cn, avisos);
    // CfgLista may be unset, and then the decimal counts are simply not passed on.
    if (CfgLista) {
        CfgLista->DecimaisPvp = NumeroCasasDecimais(PvpFormato);
        CfgLista->DecimaisVendas = NumeroCasasDecimais(VendasFormato);
    }
    return avisos;
}

// An exception in here becomes a notice, so the caller keeps the values read before it and the
// defaults for the rest.
void clsVarqCfgBase::LoadParametros(db::Connection& cn, QList<AvisoLeitura>& avisos)
{
    try {
        DirImagens.clear();
        // The order matters: DIR_I1 assigns and DIR_I2 appends, and likewise for DIR_F1 and
        // DIR_F2. With the second half read first, the assignment would wipe it.
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + varqTabelas().ConfigParam() + QStringLiteral(" ORDER BY FieldCFG"));
        for (; !rs.Eof(); rs.MoveNext()) {
            // Padding and letter case of the key don't matter. A key matching none of the names
            // below is skipped without notice.
            const QString k = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            const QString v = rs.Text(QStringLiteral("ValueCFG")).trimmed();
            if (k == QLatin1String("DIR_I1")) DirImagens = v;
            else if (k == QLatin1String("DIR_I2")) DirImagens += v;
            else if (k == QLatin1String("DIR_F1")) DirFiles = v;
            else if (k == QLatin1String("DIR_F2")) DirFiles += v;
            else if (k == QLatin1String("MCOD_0")) codigo_[0] = flag(v);
            else if (k == QLatin1String("MCOD_1")) codigo_[1] = flag(v);
            else if (k == QLatin1String("MCOD_2")) codigo_[2] = flag(v);
            else if (k == QLatin1String("ZIP")) Compactar = flag(v);
            else if (k == QLatin1String("TMP")) PastaTmp = v;
            else if (k == QLatin1String("PERMI")) Autorizacao = inteiro(v);
            else if (k == QLatin1String("DELO")) Eliminar = flag(v);
            else if (k == QLatin1String("DVARQ")) DiasVarq = inteiro(v);
            else if (k == QLatin1String("BDVAQ")) BDDocumentos = v;
        }
        // A database without the table for large parameters gets it during loading. There is
        // nothing to read from a table just created, hence the return.
        if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigBig"), cn)) {
            if (const platform::Resultado r = criaTabelaConfig(cn, QStringLiteral("ConfigBIG")); !r)
                avisos.append({QStringLiteral("FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"), cn.lastErrorNumber(), r.paraRegisto()});
            return;
        }
        db::Recordset big = cn.Query(QStringLiteral("SELECT * FROM ConfigBIG"));
        for (; !big.Eof(); big.MoveNext()) {
            const QString k = big.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            // Rows with other keys are left alone, as the rest of the key is read as a slot
            // number.
            if (!k.startsWith(u'P')) continue;
            QString v = big.Text(QStringLiteral("ValueCFG"));
            RepoeApostrofos(v);
            // Drops the "P" and reads the digits, so "P007" fills slot 7; SaveParametrosBIG writes
            // keys in this form.
            setParametroBIG(inteiro(k.mid(1)), v);
        }
    } catch (const std::exception& e) {
        // Database and VB errors bring their own number and description. Other exceptions get
        // number 0 and their what() text.
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        const auto* b = dynamic_cast<const platform::VbError*>(&e);
        avisos.append({QStringLiteral("FALHA AO LER CONFIGURAÇÕES"), d ? d->number() : b ? b->number() : 0,
                       d ? d->description() : b ? b->description() : QString::fromUtf8(e.what())});
    }
}

// Returns failures as a result rather than throwing. The base row is committed before the
// parameters are written, so it stays even if SaveParametros then fails.
platform::Resultado clsVarqCfgBase::SaveConfig()
{
    db::Connection cn;
    try {
        if (!abrir(cn, false)) cn.throwLastError();
        // Changes no value; what counts is the number of rows it touches, which tells whether the
        // base row exists.
        const QString upd = QStringLiteral("UPDATE ") + varqTabelas().ConfigBase() + QStringLiteral(" SET IdConf = IdConf ");
        {
            // The inner block ends this transaction before SaveParametros begins its own on the
            // same connection.
            db::Transaccao t(cn);
            if (!t.ok()) cn.throwLastError();
            // No row touched means an empty table, so the row with IdConf 1, which LoadConfig and
            // NumSeqMapa look for, is created.
            if (cn.Exec(upd) == 0) {
                cn.Exec(QStringLiteral("INSERT INTO ") + varqTabelas().ConfigBase() + QStringLiteral(" ( IdConf ) VALUES (1) "));
                cn.Exec(upd);
            }
            if (!t.Commit()) cn.throwLastError();
        }
        SaveParametros(cn);
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"));
    }
}

// Throws on failure and leaves it to SaveConfig to turn that into a result. Both checks on the
// database come before the DELETE.
void clsVarqCfgBase::SaveParametros(db::Connection& cn)
{
    // The archive database must be a database of its own: its ConfigParam is replaced
    // whole, which on the company's own database would wipe the company parameters.
    {
        QString ds, srv, bdArquivo, uid, pwd, bdEmpresa;
        // The two calls share ds, srv, uid and pwd, so the second overwrites them. Only the two
        // database names are kept apart for the comparison.
        DV2004RotinasBase::DecompoeLigacao(AdoConnection, ds, srv, bdArquivo, uid, pwd);
        DV2004RotinasBase::DecompoeLigacao(DV2004RotinasBase::Valores().LigacaoPrincipal, ds, srv, bdEmpresa, uid, pwd);
        // Letter case and outer spaces are ignored, so "Empresa " and "EMPRESA" count as the same.
        // An empty archive name skips this test and leaves the decision to the next one.
        if (!bdArquivo.trimmed().isEmpty() && bdArquivo.trimmed().compare(bdEmpresa.trimmed(), Qt::CaseInsensitive) == 0)
            throw db::DbError(-1, QStringLiteral("A base de dados do arquivo é a própria base de dados da empresa."));
        // The second test goes by content: a row INFONEW marks the company's parameter table, even
        // when the names differ. The table is first checked for, as a new archive may not have it
        // yet.
        if (DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigParam"), cn)) {
            db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT FieldCFG FROM ") + varqTabelas().ConfigParam() +
                                                QStringLiteral(" WHERE FieldCFG = 'INFONEW'"));
            if (rs.ok() && !rs.Eof())
                throw db::DbError(-1, QStringLiteral("A base de dados do arquivo é a própria base de dados da empresa."));
        }
    }
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    // Rows whose keys are not written below are lost here, so a new parameter needs a line in this
    // list as well as in LoadParametros.
    cn.Exec(QStringLiteral("DELETE FROM ") + varqTabelas().ConfigParam());
    const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(")");
    const QString cabeca = QStringLiteral("INSERT INTO ") + varqTabelas().ConfigParam() + QStringLiteral(" (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (");
    // The key is put in before the value is joined on, so a "%1" inside a value is not mistaken
    // for a placeholder.
    auto linha = [&](const char* k, const QString& literal) { cn.Exec(cabeca + QStringLiteral("'%1',").arg(QLatin1String(k)) + literal + cauda); };
    // Long paths are split over two rows at 50 characters: one of 70 gives 50 and 20, one of 40
    // gives 40 and an empty second row. LoadParametros joins them again.
    linha("DIR_I1", SQLTextoLiteral(DirImagens.left(50)));
    linha("DIR_I2", SQLTextoLiteral(DirImagens.mid(50)));
    linha("DIR_F1", SQLTextoLiteral(DirFiles.left(50)));
    linha("DIR_F2", SQLTextoLiteral(DirFiles.mid(50)));
    linha("MCOD_0", SQLTextoLiteral(flagTexto(codigo_[0])));
    linha("MCOD_1", SQLTextoLiteral(flagTexto(codigo_[1])));
    linha("MCOD_2", SQLTextoLiteral(flagTexto(codigo_[2])));
    linha("ZIP", SQLTextoLiteral(flagTexto(Compactar)));
    linha("TMP", SQLTextoMax(PastaTmp, 20));
    linha("PERMI", SQLTextoMax(QString::number(Autorizacao), 20));
    linha("DELO", SQLTextoLiteral(flagTexto(Eliminar)));
    linha("DVARQ", SQLTextoLiteral(sinal(DiasVarq)));
    linha("BDVAQ", SQLTextoLiteral(BDDocumentos.trimmed()));
    if (!t.Commit()) cn.throwLastError();
}

// Rewrites the ten large parameters in one transaction on the caller's open connection. SaveConfig
// does not call it, and errors reach the caller as exceptions.
void clsVarqCfgBase::SaveParametrosBIG(db::Connection& cn)
{
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    cn.Exec(QStringLiteral("DELETE FROM ConfigBIG"));
    const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(")");
    // The slot number is padded to three digits, so 1 becomes P001 and 10 becomes P010. Empty
    // slots get a row too.
    for (int i = 1; i <= 10; ++i)
        cn.Exec(QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (") +
                QStringLiteral("'P%1', ").arg(i, 3, 10, QLatin1Char('0')) + SQLTextoMax(ParametroBIG(i), 500) + cauda);
    if (!t.Commit()) cn.throwLastError();
}

// Takes the next number without a lock: it reads the value and updates the row only if that value
// is still there. If two stations read 41, the first stores 42; the second touches no row, reads
// 42 and stores 43.
platform::ResultadoDe<qint32> clsVarqCfgBase::NumSeqMapa()
{
    try {
        db::Connection cn;
        if (!abrir(cn, true)) cn.throwLastError();
        // Each lost race means a fresh read. After 20 of them it gives up with an error rather
        // than hand out a number it could not store.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            db::Recordset rs = cn.Query(QStringLiteral("SELECT NumMapa FROM ") + varqTabelas().ConfigBase() + QStringLiteral(" WHERE IdConf = 1"));
            if (rs.Eof()) return 1;
            const qint32 n = longo(rs.Text(QStringLiteral("NumMapa")));
            // This is the largest qint32, so n + 1 below would overflow.
            if (n == 2147483647) throw platform::VbError::overflow();
            // The value read goes back as a bound parameter: it is whatever the column holds.
            const bool nulo = rs.IsNull(QStringLiteral("NumMapa"));
            // In SQL a comparison with "= NULL" matches no row, so an empty column needs its own
            // condition, and that one takes no parameter.
            const QString antes = nulo ? QStringLiteral("NumMapa IS NULL") : QStringLiteral("NumMapa = ?");
            const QVariantList params = nulo ? QVariantList() : QVariantList{rs.Value(QStringLiteral("NumMapa"))};
            // One row touched proves that the number was stored by this call, and only then is it
            // given out.
            if (cn.Exec(QStringLiteral("UPDATE ") + varqTabelas().ConfigBase() + QStringLiteral(" SET NumMapa = %1 WHERE IdConf = 1 AND %2").arg(n + 1).arg(antes), params) == 1)
                return n + 1;
        }
        throw db::DbError(-1, QStringLiteral("NumMapa em disputa"));
    } catch (const std::exception& e) {
        return falhaNumSeqMapa(e);
    }
}

} // namespace config
