/*
 * Adds the tables and columns that a company database lacks, one step (Passo) at a time. A step
 * has a marker column in kMarcas, and the _Necessita methods report the step as needed while that
 * column is missing. The Act methods lead to executar, which opens the object's own connection,
 * has Definicao describe the step as data and hands that to executarPasso, passing progress to
 * OnBegin and OnExecute. A failure comes back as a Resultado with the phase, the database's error
 * and the statement. Steps build on one another: NCombustiveisV2 alters a table that
 * NCombustiveisV1 creates.
 */
#include "db/clsActualizaBD.h"
#include "db/LigacaoPrincipal.h"

namespace db {

namespace {
// The table and column whose presence tells that a step has been carried out.
struct Marca {
    const char* tabela;
    const char* campo;
};
// Indexed directly by the Passo value, so the rows must stand in the order of that enum. A new
// step needs its row at the matching place, or it would be judged by the marker of another step.
const Marca kMarcas[] = {
    {"TipoIva", "IntIvaExtraMN"},         {"ModoPagamento", "P1ModPag"},
    {"TipoCliente", "CtbTipoCliente"},     {"Sessao", "IdDocTrans"},
    {"Produto", "IdNC"},                   {"LinhaDocNCombustivel", "IdDoc"},
    {"TipoDocumento", "IniSerieTipoDoc"},  {"TipoDocumento", "DtSignTipoDoc"},
    {"TipoDocAT", "Ordem"},                {"ProdutoArmPMC", "IdAPMC"},
};

// For plain ASCII names and SQL only: a UTF-8 accent would come out as two wrong characters, which
// is why the accented messages below use QStringLiteral.
QString S(const char* s) { return QString::fromLatin1(s); }

// The columns common to the two fuel-note tables after their first column(s).
void colunasNota(TableDef& t, bool comObs)
{
    // Appends to t, so the caller adds the key columns before the call to have them first. The
    // notes table takes ObsNc, the table of document lines does not.
    t.text(S("CodNc"), 10).text(S("DescNc"), 50);
    if (comObs) t.text(S("ObsNc"), 500);
    t.money(S("ERnc")).money(S("EFnc")).money(S("MRnc")).money(S("vCO2KLnc")).small(S("uCO2KLnc"))
        .money(S("vISPKLnc")).money(S("vSCERKLnc"))
        .text(S("Registo"), 10).text(S("ControloUser"), 10).text(S("ControloData"), 10);
}

// The seven columns are the numeric ones of colunasNota; a number column added there belongs in
// this list too. The whole group counts as one tick of progress.
void defaultsNota(PassoActualizacao& p, const QString& table)
{
    for (const char* c : {"ERnc", "EFnc", "MRnc", "vCO2KLnc", "uCO2KLnc", "vSCERKLnc", "vISPKLnc"})
        p.setDefault(table, S(c));
    p.tick();
}
} // namespace

clsActualizaBD::clsActualizaBD(const QString& stringLigacao) : StringLigacao(stringLigacao) {}

QString clsActualizaBD::TabelaMarca(Passo passo) { return S(kMarcas[passo].tabela); }
QString clsActualizaBD::CampoMarca(Passo passo) { return S(kMarcas[passo].campo); }

// Names the table that a step drops only when the caller asks for it. The other steps give ""
// here, and those that replace tables, NCombustiveisV1 and TabelaATCUDValidar, drop them without
// asking.
QString clsActualizaBD::TabelaPrevia(Passo passo)
{
    if (passo == TabelaDocSign) return S("DocumentoSign");
    if (passo == TabelaResumoQtArmazem) return S("ProdutoArmPMC");
    return {};
}

// Phase -1 is the connection that did not open; 1 to 3 are the phases reported by executarPasso.
// Any other phase has no text.
QString clsActualizaBD::MensagemFase(int fase)
{
    switch (fase) {
    case -1: return QStringLiteral("Falha na ligação à base de dados");
    case 1: return QStringLiteral("Falha ao criar a estrutura das Tabelas");
    case 2: return QStringLiteral("Problemas ao modificar a estrutura das Tabelas");
    case 3: return QStringLiteral("Problemas ao Actualizar as Tabelas");
    default: return {};
    }
}

// This check and the nine after it ask on the caller's connection, not on cn_, and look at nothing
// but the marker column. Defaults or indexes that are absent do not make a step needed.
bool clsActualizaBD::ActVersao2020_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(Versao2020), CampoMarca(Versao2020)); }
bool clsActualizaBD::ActIntIVALetraL_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(IntIVALetraL), CampoMarca(IntIVALetraL)); }
bool clsActualizaBD::ActModoPagDias_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(ModoPagDias), CampoMarca(ModoPagDias)); }
bool clsActualizaBD::ActTabelaSessao_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(TabelaSessao), CampoMarca(TabelaSessao)); }
bool clsActualizaBD::ActTabelaNCombustiveisV2_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(NCombustiveisV2), CampoMarca(NCombustiveisV2)); }
bool clsActualizaBD::ActTabelaNCombustiveisV1_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(NCombustiveisV1), CampoMarca(NCombustiveisV1)); }
bool clsActualizaBD::ActTabelaATCUD_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(TabelaATCUD), CampoMarca(TabelaATCUD)); }
bool clsActualizaBD::ActTabelaDocSign_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(TabelaDocSign), CampoMarca(TabelaDocSign)); }
bool clsActualizaBD::ActTabelaATCUDValidar_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(TabelaATCUDValidar), CampoMarca(TabelaATCUDValidar)); }
bool clsActualizaBD::ActTabelaResumoQtArmazem_Necessita(Connection& MyCn) const { return !MyCn.ColumnExists(TabelaMarca(TabelaResumoQtArmazem), CampoMarca(TabelaResumoQtArmazem)); }

// Each of these ten runs its step whether it is needed or not, so the caller asks the matching
// _Necessita first: running a finished step again drops its columns with their contents.
platform::Resultado clsActualizaBD::ActIntIVALetraL() { return executar(IntIVALetraL); }
platform::Resultado clsActualizaBD::ActModoPagDias() { return executar(ModoPagDias); }
platform::Resultado clsActualizaBD::ActVersao2020() { return executar(Versao2020); }
platform::Resultado clsActualizaBD::ActTabelaSEssao() { return executar(TabelaSessao); }
platform::Resultado clsActualizaBD::ActTabelaNCombustiveisV1() { return executar(NCombustiveisV1); }
platform::Resultado clsActualizaBD::ActTabelaNCombustiveisV2() { return executar(NCombustiveisV2); }
platform::Resultado clsActualizaBD::ActTabelaATCUD() { return executar(TabelaATCUD); }
// bRemovePrevious is only read here, its value being passed on by copy, so the caller's variable
// keeps what it had.
platform::Resultado clsActualizaBD::ActTabelaDocSign(bool& bRemovePrevious) { return executar(TabelaDocSign, bRemovePrevious); }
platform::Resultado clsActualizaBD::ActTabelaATCUDValidar() { return executar(TabelaATCUDValidar); }
platform::Resultado clsActualizaBD::ActTabelaResumoQtArmazem(bool& bRemovePrevious) { return executar(TabelaResumoQtArmazem, bRemovePrevious); }

// Runs one step from opening the connection to the final result; an empty Resultado means success.
platform::Resultado clsActualizaBD::executar(Passo passo, bool removePrevious)
{
    // What the operator reads: the phase, the database's error, where it stopped and the
    // statement (none before the step's own work began).
    const auto falhou = [](const platform::Resultado& f, int fase, const QString& sql) {
        // A phase can fail with no database error recorded. The type Motor is put in then, so that
        // the result does not read as a success. For phase 2 the text is the phase message, then
        // the error in brackets, then "(2)-(statement)".
        return platform::Resultado::falha(f.ok() ? platform::Falha::Motor : f.tipo(),
                                          MensagemFase(fase) + QStringLiteral("\r\n(") + f.paraRegisto() + QStringLiteral(")\r\n(")
                                              + QString::number(fase) + QStringLiteral(")-(") + sql + u')',
                                          f.textoMotor());
    };
    // The minimum is written back to TempoCn and stays there for later runs.
    if (TempoCn < 45) TempoCn = 45;
    // A connection left open by an earlier run is closed, so that the new timeouts and connection
    // string apply to a fresh one.
    if (cn_.IsOpen()) cn_.Close();
    // Structure changes on big tables take long, hence four times the usual limit: 45 gives 180.
    // The product is taken in 64 bits and capped, since 600000000 * 4 = 2400000000 would not fit
    // an int.
    const long long t = 4LL * TempoCn;
    const int tempo = t > 0x7fffffff ? 0x7fffffff : int(t);
    cn_.CommandTimeout = tempo;
    cn_.ConnectionTimeout = tempo;
    // An object made without a connection string works on the main connection's database.
    const QString cs = StringLigacao.isEmpty() ? ligacaoPrincipal() : StringLigacao;
    if (!cn_.Open(cs)) return falhou(cn_.ultimaFalha(), -1, {});
    // The earlier table is dropped only when the caller asked, the step has such a table and it
    // exists. Definicao gets the outcome of these three tests, not the caller's flag.
    const bool drop = removePrevious && !TabelaPrevia(passo).isEmpty() && cn_.TableExists(TabelaPrevia(passo));
    const PassoActualizacao def = Definicao(passo, drop);
    int n = def.announced;
    // The total is announced before any work, so that a progress display can set its scale. Both
    // callbacks are optional and tested before use.
    if (OnBegin) OnBegin(n);
    const ResultadoPasso r = executarPasso(cn_, def, [this] { if (OnExecute) OnExecute(); });
    // cn_ is left open on return, after success and failure alike; the next run closes it.
    if (r.ok()) return {};
    return falhou(r.falha, r.fase, r.fase >= 1 && r.fase <= 3 ? r.sql : QString());
}

// Only describes the step and touches no database. The cases follow one pattern: drop what the
// step is about to add, create tables and columns, then indexes and defaults, then fill the rows
// already there. With the drops in front, a step that stopped halfway can be run again from its
// start. tick() marks the points where progress moves on.
PassoActualizacao clsActualizaBD::Definicao(Passo passo, bool removePrevious)
{
    PassoActualizacao p;
    p.markerTable = TabelaMarca(passo);
    p.markerColumn = CampoMarca(passo);
    p.tickAfterDrops = true;
    using T = ColType;
    switch (passo) {
    case IntIVALetraL: {
        p.announced = 10;
        // The list drives both the drops and the additions, but the UPDATE below names the columns
        // by itself, so a fifth column has to be added in both places.
        const char* cols[] = {"IntIvaExtraMN", "IntIvaExtraCEE", "IntIvaExtraTer", "IntIvaExtraInv"};
        for (const char* c : cols) p.dropColumn(S("TipoIVA"), S(c));
        for (const char* c : cols) p.addColumn(S("TipoIva"), S(c), T::Text, 20).tick();
        p.update(S("UPDATE TipoIVA SET IntIvaExtraMN = '', IntIvaExtraCEE = '', IntIvaExtraTer = '', IntIvaExtraInv = ''")).tick();
        break;
    }
    case ModoPagDias: {
        p.announced = 10;
        const QString t = S("ModoPagamento");
        // P(3) is "P3ModPag" and D(3) is "D3ModPag"; the step makes eight pairs of them.
        auto P = [](int n) { return QStringLiteral("P%1ModPag").arg(n); };
        auto D = [](int n) { return QStringLiteral("D%1ModPag").arg(n); };
        // The default goes before its column, here and in the other steps, because on SQL Server a
        // default is a constraint that keeps the column from being dropped.
        p.dropDefault(t, S("UsaVarModPag")).dropColumn(t, S("UsaVarModPag"));
        for (int n = 1; n <= 8; ++n)
            p.dropDefault(t, P(n)).dropColumn(t, P(n)).dropDefault(t, D(n)).dropColumn(t, D(n));
        p.addColumn(t, S("UsaVarModPag"), T::Small);
        for (int n = 1; n <= 8; ++n) p.addColumn(t, P(n), T::Small);
        p.tick();
        for (int n = 1; n <= 8; ++n) p.addColumn(t, D(n), T::Money);
        p.tick();
        // A default serves only rows inserted later; the UPDATE below gives the rows already there
        // their zeros.
        for (int n = 1; n <= 8; ++n) p.setDefault(t, D(n));
        for (int n = 1; n <= 8; ++n) p.setDefault(t, P(n));
        p.setDefault(t, S("UsaVarModPag")).tick();
        // One statement sets all 17 columns (1 + 8 + 8), so the table is gone through once and not
        // once per column.
        QString sql = S("UPDATE ModoPagamento SET UsaVarModPag = 0");
        for (int n = 1; n <= 8; ++n) sql += QStringLiteral(", %1 = 0").arg(D(n));
        for (int n = 1; n <= 8; ++n) sql += QStringLiteral(", %1 = 0").arg(P(n));
        p.update(sql).tick();
        break;
    }
    // Adds one column to each of four tables, with a tick for each operation. The text column
    // CtbTipoCliente gets no default, only the empty text in existing rows.
    case Versao2020:
        p.announced = 12;
        p.dropColumn(S("TipoCliente"), S("CtbTipoCliente"))
            .dropDefault(S("Documento"), S("BaseRetDoc")).dropColumn(S("Documento"), S("BaseRetDoc"))
            .dropDefault(S("CCorrente"), S("BaseRetCC")).dropColumn(S("CCorrente"), S("BaseRetCC"))
            .dropDefault(S("TesDocumentoLinha"), S("IdCCusto")).dropColumn(S("TesDocumentoLinha"), S("IdCCusto"));
        p.addColumn(S("TipoCliente"), S("CtbTipoCliente"), T::Text, 20).tick();
        p.addColumn(S("Documento"), S("BaseRetDoc"), T::Money).tick();
        p.addColumn(S("CCorrente"), S("BaseRetCC"), T::Money).tick();
        p.addColumn(S("TesDocumentoLinha"), S("IdCCusto"), T::Long).tick();
        p.setDefault(S("Documento"), S("BaseRetDoc")).tick();
        p.setDefault(S("CCorrente"), S("BaseRetCC")).tick();
        p.setDefault(S("TesDocumentoLinha"), S("IdCCusto")).tick();
        p.update(S("UPDATE TipoCliente SET CtbTipoCliente = ''")).tick();
        p.update(S("UPDATE TesDocumentoLinha SET IdCCusto = 0")).tick();
        p.update(S("UPDATE Documento SET BaseRetDoc = 0")).tick();
        p.update(S("UPDATE CCorrente SET BaseRetCC = 0")).tick();
        break;
    case TabelaSessao:
        p.announced = 12;
        // Only IdDocTrans, the number, has a default to remove; the text column is dropped
        // directly.
        p.dropDefault(S("Sessao"), S("IdDocTrans")).dropColumn(S("Sessao"), S("IdDocTrans")).dropColumn(S("Sessao"), S("AtDocCodeID"));
        p.addColumn(S("Sessao"), S("IdDocTrans"), T::Long).tick();
        p.addColumn(S("Sessao"), S("ATDocCodeID"), T::Text, 200).tick();
        p.setDefault(S("Sessao"), S("IdDocTrans")).tick();
        p.update(S("UPDATE Sessao SET ATDocCodeID = '', IdDocTrans = 0")).tick();
        break;
    case NCombustiveisV1: {
        p.announced = 13;
        // Both note tables go with all their rows, so a second run empties them. It also takes
        // away the columns that NCombustiveisV2 added to LinhaDocNCombustivel, its marker IdDoc
        // among them, and that step becomes needed again.
        p.dropDefault(S("Produto"), S("IdNC")).dropColumn(S("Produto"), S("IdNC"))
            .dropDefault(S("Produto"), S("TemNCProduto")).dropColumn(S("Produto"), S("TemNCProduto"))
            .dropTable(S("TabNCombustivel")).dropTable(S("LinhaDocNCombustivel"));
        // The braces give the name and empty lists; the calls that follow fill them in column
        // order.
        TableDef nota{S("TabNCombustivel"), {}, {}, {}};
        nota.key(S("IdNC"));
        colunasNota(nota, true);
        TableDef linha{S("LinhaDocNCombustivel"), {}, {}, {}};
        // IdLinhaDoc ties a note to its document line; NCombustiveisV2 finds the document through
        // it.
        linha.key(S("IdLinNc")).lng(S("IdLinhaDoc"));
        colunasNota(linha, false);
        p.createTable(nota).tick();
        p.createTable(linha).tick();
        p.addColumn(S("Produto"), S("IdNC"), T::Long).tick();
        p.addColumn(S("Produto"), S("TemNCProduto"), T::Small).tick();
        // The indexes come after both createTable calls because they name columns of those tables.
        p.createIndex(S("ChkPrimTabNCombustivel"), S("TabNCombustivel"), {S("IdNc")}, true).tick();
        p.createIndex(S("ChkSegTabNCombustivel"), S("TabNCombustivel"), {S("CodNc")}, true).tick();
        p.createIndex(S("ChkPrimLinhaDocNCombustivel"), S("LinhaDocNCombustivel"), {S("IdLinhaDoc")}, true).tick();
        p.createIndex(S("ChkSegLinhaDocNCombustivel"), S("LinhaDocNCombustivel"), {S("IdLinNC")}, true).tick();
        defaultsNota(p, S("TabNCombustivel"));
        defaultsNota(p, S("LinhaDocNCombustivel"));
        p.setDefault(S("Produto"), S("IdNC")).setDefault(S("Produto"), S("TemNCProduto")).tick();
        // Only Produto needs filling, as the two new tables start without rows.
        p.update(S("UPDATE Produto SET TemNCProduto = 0, IdNC = 0")).tick();
        break;
    }
    // Needs NCombustiveisV1 to have run, because LinhaDocNCombustivel is created there.
    case NCombustiveisV2:
        p.announced = 13;
        p.dropDefault(S("Produto"), S("QtNCProduto")).dropColumn(S("Produto"), S("QtNCProduto")).dropColumn(S("Produto"), S("UnidNCProduto"))
            .dropDefault(S("LinhaDocNCombustivel"), S("IdDoc")).dropColumn(S("LinhaDocNCombustivel"), S("IdDoc"))
            .dropDefault(S("LinhaDocNCombustivel"), S("QtNC")).dropColumn(S("LinhaDocNCombustivel"), S("QtNC"))
            .dropColumn(S("LinhaDocNCombustivel"), S("UnidNC"));
        p.addColumn(S("Produto"), S("UnidNCProduto"), T::Text, 10).tick();
        p.addColumn(S("Produto"), S("QtNCProduto"), T::Money).tick();
        p.addColumn(S("LinhaDocNCombustivel"), S("UnidNC"), T::Text, 10).tick();
        p.addColumn(S("LinhaDocNCombustivel"), S("QtNC"), T::Money).tick();
        // IdDoc is filled below from LinhaDocumento. MAX gives a single value whatever the number
        // of matching lines, and NULL when there is none, which COALESCE turns into 0.
        p.addColumn(S("LinhaDocNCombustivel"), S("IdDoc"), T::Long).tick();
        p.setDefault(S("Produto"), S("QtNCProduto")).tick();
        p.setDefault(S("LinhaDocNCombustivel"), S("QtNC")).setDefault(S("LinhaDocNCombustivel"), S("IdDoc")).tick();
        // The text columns have no default, so this is the only place where the step gives
        // existing products an empty UnidNCProduto.
        p.update(S("UPDATE Produto SET QtNCProduto = 0, UnidNCProduto = ''")).tick();
        // Each note line takes the document of its document line, 0 when that line is gone.
        p.update(S("UPDATE LinhaDocNCombustivel SET QtNC = 0, UnidNC = '', IdDoc = COALESCE("
                   "(SELECT MAX(D.IdDocumento) FROM LinhaDocumento D WHERE D.IdLinhaDoc = LinhaDocNCombustivel.IdLinhaDoc), 0)")).tick();
        break;
    // Spreads over three tables: ATCUD goes to Documento and CCorrente, the series columns to
    // TipoDocumento.
    case TabelaATCUD:
        p.announced = 13;
        p.dropDefault(S("TipoDocumento"), S("IniSerieTipoDoc")).dropColumn(S("TipoDocumento"), S("IniSerieTipoDoc"))
            .dropColumn(S("TipoDocumento"), S("AtSerieTipoDoc")).dropColumn(S("TipoDocumento"), S("DtSerieTipoDoc"))
            .dropColumn(S("TipoDocumento"), S("CtrSerieTipoDoc"))
            .dropColumn(S("Documento"), S("ATCUD")).dropColumn(S("CCorrente"), S("ATCUD"));
        p.addColumn(S("Documento"), S("ATCUD"), T::Text, 50).tick();
        p.addColumn(S("CCorrente"), S("ATCUD"), T::Text, 50).tick();
        p.addColumn(S("TipoDocumento"), S("ATSerieTipoDoc"), T::Text, 30).tick();
        p.addColumn(S("TipoDocumento"), S("DtSerieTipoDoc"), T::Text, 10).tick();
        p.addColumn(S("TipoDocumento"), S("CtrSerieTipoDoc"), T::Text, 10).tick();
        p.addColumn(S("TipoDocumento"), S("IniSerieTipoDoc"), T::Long).tick();
        p.setDefault(S("TipoDocumento"), S("IniSerieTipoDoc")).tick();
        // Only the number is filled in. The step writes nothing to the new text columns of
        // existing rows, unlike TabelaATCUDValidar, which sets its own to ''.
        p.update(S("UPDATE TipoDocumento SET IniSerieTipoDoc = 0")).tick();
        break;
    case TabelaATCUDValidar: {
        p.announced = 12;
        // TipoDocAT is dropped with its rows and without asking, as TabelaPrevia gives no table
        // for this step.
        p.dropTable(S("TipoDocAT"))
            .dropDefault(S("TipoDocumento"), S("StSerieTipoDoc")).dropColumn(S("TipoDocumento"), S("StSerieTipoDoc"))
            .dropColumn(S("TipoDocumento"), S("ChaveTipoDoc")).dropColumn(S("TipoDocumento"), S("DtStSerieTipoDoc"));
        // The marker of this step, Ordem, is a column of this new table and not of TipoDocumento,
        // so a missing or renamed Ordem would make the step needed for good.
        TableDef t{S("TipoDocAT"), {}, {}, {}};
        t.key(S("IdAT")).lng(S("IdTipoDoc")).text(S("Ordem"), 19).small(S("Operacao")).text(S("DataHora"), 19)
            .small(S("Resultado")).text(S("Resposta"), 1500).text(S("ControloUser"), 10);
        p.createTable(t).tick();
        p.addColumn(S("TipoDocumento"), S("DtStSerieTipoDoc"), T::Text, 10).tick();
        p.addColumn(S("TipoDocumento"), S("ChaveTipoDoc"), T::Text, 30).tick();
        p.addColumn(S("TipoDocumento"), S("StSerieTipoDoc"), T::Small).tick();
        p.createIndex(S("ChkPrimTipoDocAT"), S("TipoDocAT"), {S("IdAT")}, true).tick();
        p.createIndex(S("SegPrimTipoDocAT"), S("TipoDocAT"), {S("IdTipoDoc")}).tick();
        p.createIndex(S("OutPrimTipoDocAT"), S("TipoDocAT"), {S("Ordem")}).tick();
        p.setDefault(S("TipoDocumento"), S("StSerieTipoDoc")).tick();
        // Fills the document types already there; the new table TipoDocAT has no rows to fill.
        p.update(S("UPDATE TipoDocumento SET DtStSerieTipoDoc = '', ChaveTipoDoc = '', StSerieTipoDoc = 0")).tick();
        break;
    }
    case TabelaDocSign: {
        p.announced = 17;
        // The marker is in TipoDocumento, not in this table, so DocumentoSign can already exist
        // while the step is still needed. The flag says whether it is to be replaced.
        if (removePrevious) p.dropTable(S("DocumentoSign"));
        // The same three tables come back in the loops for the new column, its default and its
        // filling; a fourth would have to be added to each of them.
        for (const char* t : {"Cliente", "Fornecedor", "Entidade"})
            p.dropDefault(S(t), S("SignDocEntidade")).dropColumn(S(t), S("SignDocEntidade"));
        p.dropColumn(S("TipoDocumento"), S("DtSignTipoDoc"));
        TableDef t{S("DocumentoSign"), {}, {}, {}};
        t.key(S("IdDocSign")).lng(S("IdDoc")).small(S("Tipo")).small(S("DocSign")).text(S("DtHrSign"), 19)
            .small(S("OpSign")).text(S("FileSign"), 500).text(S("AuthSign"), 60).small(S("DocEmail"))
            .text(S("DtHrEmail"), 19).text(S("ToEmail"), 60);
        p.createTable(t).tick();
        for (const char* e : {"Cliente", "Fornecedor", "Entidade"}) p.addColumn(S(e), S("SignDocEntidade"), T::Small).tick();
        p.addColumn(S("TipoDocumento"), S("DtSignTipoDoc"), T::Text, 10).tick();
        p.createIndex(S("ChkPrimDocumentoSign"), S("DocumentoSign"), {S("IdDoc"), S("Tipo")}, true).tick();
        p.createIndex(S("SegPrimDocumentoSign"), S("DocumentoSign"), {S("IdDocSign")}).tick();
        // Of the numbers in the new table only these two get a default, so an INSERT has to supply
        // the others itself.
        p.setDefault(S("DocumentoSign"), S("DocSign")).setDefault(S("DocumentoSign"), S("DocEmail")).tick();
        for (const char* e : {"Cliente", "Fornecedor", "Entidade"}) p.setDefault(S(e), S("SignDocEntidade")).tick();
        // One statement per table, such as "UPDATE Cliente SET SignDocEntidade = 0", each with its
        // own tick.
        for (const char* e : {"Cliente", "Fornecedor", "Entidade"})
            p.update(QStringLiteral("UPDATE %1 SET SignDocEntidade = 0").arg(S(e))).tick();
        p.update(S("UPDATE TipoDocumento SET DtSignTipoDoc = ''")).tick();
        break;
    }
    // Makes one table with its indexes and changes no other, so there are no defaults to set and
    // no rows to fill.
    case TabelaResumoQtArmazem: {
        p.announced = 17;
        if (removePrevious) p.dropTable(S("ProdutoArmPMC"));
        TableDef t{S("ProdutoArmPMC"), {}, {}, {}};
        t.key(S("IdAPMC")).lng(S("IdProduto")).lng(S("IdArmazem")).text(S("DataPMC"), 10).money(S("QtA"))
            .text(S("ControloDtHr"), 19).text(S("ControloUser"), 10);
        p.createTable(t).tick();
        // Covers product, warehouse and date together; the three indexes after it serve searches
        // by just one of these columns.
        p.createIndex(S("ChkPrimProdutoArmPMC"), S("ProdutoArmPMC"), {S("IdProduto"), S("IdArmazem"), S("DataPMC")}, true).tick();
        p.createIndex(S("ChkSegProdutoArmPMC"), S("ProdutoArmPMC"), {S("IdProduto")}).tick();
        p.createIndex(S("ChkTerProdutoArmPMC"), S("ProdutoArmPMC"), {S("IdArmazem")}).tick();
        p.createIndex(S("ChkQuaProdutoArmPMC"), S("ProdutoArmPMC"), {S("DataPMC")}).tick();
        break;
    }
    }
    // A Passo without a case above would come out with its marker and no operations.
    return p;
}

} // namespace db
