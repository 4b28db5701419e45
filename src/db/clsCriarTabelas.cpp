/*
 * Keeps the column lists of five tables as data and turns them into either CREATE TABLE text or a
 * schema declaration. Script and Declarar both read the list that script() returns, so a column
 * changed there changes both. The public create calls differ just in how the name is formed and
 * meet in criar, which builds the text first, then tests for the old table, drops it and creates
 * the new one inside one Transaccao. Engine differences are settled while the text is built, so
 * the lists themselves stay neutral.
 */
#include "db/clsCriarTabelas.h"
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"

#include <vector>

namespace db {

namespace {
// One column of a script: type code (0 key, 1 money, 2 text, 3 long, 4 small), text length,
// null clause ('N' NOT NULL, 'n' NULL, ' ' none: the engine's default).
struct Col {
    // Written into the SQL exactly as it stands here, and also the name Declarar looks up in the
    // table declaration.
    const char* name;
    int code;
    // Matters for code 2, where it is also the limit in the SQLite CHECK; the lists give 0 for the
    // other codes.
    int len;
    // Declarar passes true for 'N' alone, so 'n' and ' ' look the same in a declaration although
    // the SQL text differs.
    char nul;
};

// The key can be stated in two places: beside the column through keyConstraint, or at the end
// through closing. A script here uses one or the other; giving both would put two primary keys in
// the statement.
struct Script {
    std::vector<Col> cols;
    // Applied to a column of code 0 and ignored for the rest.
    const char* keyConstraint;  // constraint written right after the key column, or nullptr
    // Must supply the last closing parenthesis of the statement, because Script adds nothing after
    // it.
    const char* closing;         // the script's end after the last column
    // Repeats for Declarar the columns named inside closing, which is plain text and never parsed.
    // Change the two together, or the declared key and the created key will differ.
    QStringList pk;              // the columns of a key constraint in the closing
};

// The three columns that end the lists of the five tables, in this order; they are mandatory text
// of ten characters.
std::vector<Col> audit()
{
    return {{"Registo", 2, 10, 'N'}, {"ControloUser", 2, 10, 'N'}, {"ControloData", 2, 10, 'N'}};
}

// Adds the names in the order given, which becomes the column order of the table. The pointers are
// kept rather than the text, so pass string literals or other storage that outlives the list.
void append(std::vector<Col>& v, std::initializer_list<const char*> names, int code, int len, char nul)
{
    for (const char* n : names) v.push_back({n, code, len, nul});
}

// Never destroyed: the schema's declarations may still be read by a thread of a start that
// is ending (the structure's signature worked out beside the start) while exit runs.
const Script* script(int tipo)
{
    // The five lists are built on the first call, whatever kind it asks for, and the language
    // makes that initialisation happen once even when threads arrive together. Afterwards they are
    // const and can be read without a lock.
    static const Script* const vendedor = new Script([] {
        Script s{{}, "VENDCHAVE", " )", {}};
        auto& c = s.cols;
        c.push_back({"IdVendedor", 0, 0, ' '});
        c.push_back({"CodVendedor", 2, 10, 'N'});
        c.push_back({"NomeVendedor", 2, 50, 'N'});
        append(c, {"MoraVendedor", "LocaVendedor", "CPostVendedor"}, 2, 50, 'n');
        append(c, {"TeleVendedor", "TeleUrgVendedor", "TeleMovelVendedor", "FaxVendedor"}, 2, 20, 'n');
        c.push_back({"EMailVendedor", 2, 50, 'n'});
        append(c, {"NCtrVendedor", "NBIVendedor"}, 2, 11, 'n');
        append(c, {"DtNascVendedor", "DtBIVendedor"}, 2, 10, 'n');
        append(c, {"ObsVendedor", "ObsFinVendedor"}, 2, 250, 'n');
        append(c, {"ActivoVendedor", "ActVendedor"}, 4, 0, ' ');
        c.push_back({"PrefixVendedor", 2, 10, 'n'});
        append(c, {"ComiBaseVendedor", "ClasseComiVendedor", "TipoComiVendedor"}, 4, 0, 'n');
        append(c, {"VolVendasVendedor", "VolRecebidoVendedor", "VolLiquidadoVendedor"}, 1, 0, 'n');
        c.push_back({"IdGrupoVendedor", 3, 0, 'N'});
        c.push_back({"ChefeGrupoVendedor", 4, 0, 'N'});
        c.push_back({"ComiChefeVendedor", 1, 0, ' '});
        c.push_back({"IdZonaVendedor", 3, 0, ' '});
        c.push_back({"IdTipoVendedor", 3, 0, 'n'});
        for (const Col& a : audit()) c.push_back(a);
        return s;
    }());
    // No column has code 0 here: the key is the pair of ids, and the rows get no generated number.
    // The closing starts without a comma, which Script adds for the engines that require it.
    static const Script* const comissao = new Script([] {
        Script s{{}, nullptr, " CONSTRAINT ComiChavePrim PRIMARY KEY ( IdTipoComissao, IdTipoProduto )  )",
                 {QStringLiteral("IdTipoComissao"), QStringLiteral("IdTipoProduto")}};
        s.cols = {{"IdTipoComissao", 3, 0, ' '}, {"IdTipoProduto", 3, 0, 'N'}, {"PercComissao", 3, 0, 'N'}};
        for (const Col& a : audit()) s.cols.push_back(a);
        return s;
    }());
    // IdGrupo is a generated key, but its constraint sits in the closing, so keyConstraint is
    // null. On SQLite the column is therefore plain INTEGER without AUTOINCREMENT, and still
    // aliases the rowid because it is the sole INTEGER primary key.
    static const Script* const grupo = new Script([] {
        Script s{{}, nullptr, ", CONSTRAINT GrupoChavePrim PRIMARY KEY ( IdGrupo )  )", {QStringLiteral("IdGrupo")}};
        s.cols = {{"IdGrupo", 0, 0, ' '}, {"CodGrupo", 2, 10, 'N'}, {"DescGrupo", 2, 50, 'N'}};
        for (const Col& a : audit()) s.cols.push_back(a);
        return s;
    }());
    static const Script* const armazem = new Script([] {
        Script s{{}, "ARMCHAVE", " )", {}};
        auto& c = s.cols;
        c.push_back({"IdArmazem", 0, 0, ' '});
        c.push_back({"CodArmazem", 2, 14, 'N'});
        c.push_back({"DescArmazem", 2, 50, 'N'});
        append(c, {"MoraArmazem", "LocaArmazem", "CPostalArmazem", "RespArmazem"}, 2, 50, 'n');
        append(c, {"TeleArmazem", "FaxArmazem"}, 2, 30, 'n');
        append(c, {"SNVendArmazem", "SNCompArmazem", "SNExiArmazem", "SNOutArmazem", "SNInArmazem"}, 4, 0, 'n');
        c.push_back({"ObsArmazem", 2, 250, 'n'});
        c.push_back({"UsaPrArmazem", 4, 0, 'n'});
        append(c, {"IgualPvp", "IgualPvp1", "IgualPvp2", "IgualPvp3", "IvaPvp", "IvaPvp1", "IvaPvp2", "IvaPvp3"}, 4, 0, 'n');
        for (const Col& a : audit()) c.push_back(a);
        return s;
    }());
    // Keyed by warehouse and product together, so a product can have one row per warehouse. The
    // DtUlt columns are ten-character text, not a date type of the engine.
    static const Script* const produtoArm = new Script([] {
        Script s{{}, nullptr, ", CONSTRAINT ARMPRODCHAVE PRIMARY KEY (IdArmazem, IdProduto))",
                 {QStringLiteral("IdArmazem"), QStringLiteral("IdProduto")}};
        auto& c = s.cols;
        append(c, {"IdArmazem", "IdProduto"}, 3, 0, 'N');
        append(c, {"UsaPvpArmazem", "UsaPvpDirecto"}, 4, 0, 'n');
        append(c, {"LocalArmazem", "ObsArmazem"}, 2, 25, 'n');
        append(c, {"SimVendArmazem", "SimCompArmazem", "SimExiArmazem", "SimOutArmazem", "SimInArmazem"}, 4, 0, 'n');
        append(c, {"OrigPvp", "OrigPvp1", "OrigPvp2", "OrigPvp3"}, 4, 0, 'n');
        append(c, {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"}, 1, 0, 'n');
        append(c, {"AcQtInProduto", "AcQtOutProduto", "AcQtExiProduto", "AcQtVendProduto", "AcQtCompProduto",
                   "AcQtEncCliProduto", "AcQtEncForProduto", "AcQtDevForProduto", "AcQtDevCliProduto"}, 1, 0, 'n');
        append(c, {"QtResProduto", "QtExtProduto", "QtStockProduto", "QtPorfactproduto", "QtPorValProduto"}, 1, 0, 'n');
        append(c, {"PontoEncProduto", "StockMinProduto"}, 1, 0, 'n');
        append(c, {"DtUltInProduto", "DtUltOutProduto", "DtUltEncCliProduto", "DtUltEncForProduto", "DtUltVendProduto",
                   "DtUltCompProduto", "DtUltExiProduto", "DtUltDevCliProduto", "DtUltDevForProduto"}, 2, 10, 'n');
        append(c, {"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3"}, 4, 0, 'n');
        append(c, {"PUExiProduto", "PUCProduto", "PUInProduto", "PcUcProduto", "PUVProduto", "PUOutProduto"}, 1, 0, 'n');
        append(c, {"ValAcExiProduto", "ValAcInProduto", "ValAcOutProduto", "ValAcCompProduto", "ValAcVendProduto"}, 1, 0, 'n');
        for (const Col& a : audit()) c.push_back(a);
        return s;
    }());
    // The cases are the kind numbers that NomeTabela uses as positions. The null default is what
    // callers take as "no script".
    switch (tipo) {
    case 0: return vendedor;
    case 1: return comissao;
    case 2: return grupo;
    case 45: return armazem;
    case 46: return produtoArm;
    default: return nullptr;
    }
}

// Engines for which this file writes the identity column and double-quoted names itself; the
// remaining ones get the key type from TipoColuna and square brackets.
bool ourEngine(const cls2004MotorSQL& m) { return m.isSQLite() || m.isPostgres(); }

// A table name as the existence test and the drop write it: bracketed when it holds a blank.
QString nomeCampoSQL(const QString& nome, const cls2004MotorSQL& m)
{
    // With a blank, "Armazem 2" becomes [Armazem 2], or the same name in double quotes on SQLite
    // and PostgreSQL. Names without one stay bare, so PostgreSQL folds their case as it does for
    // the bare name in the CREATE.
    if (!nome.contains(u' ')) return nome;
    return ourEngine(m) ? u'"' + nome + u'"' : u'[' + nome + u']';
}
} // namespace

QString clsCriarTabelas::NomeTabela(int tipo)
{
    // The position is the kind number: Vendedor is 0 and ProdutoArm is 46. Inserting a name in the
    // middle would shift the later kinds away from the cases in script(); a name added at the end
    // needs the bound below raised too.
    static const char* const nomes[] = {
        "Vendedor", "Comissao", "GrupoVendedores", "CCorrente", "Cliente", "ClienteContacto", "Config", "ConfigBase",
        "ControloLinha", "ControloVia", "Cor", "DescMovimento", "DescViaDoc", "Documento", "Entidade", "Familia",
        "Fornecedor", "FornecedorContacto", "FornecedorProduto", "Layout", "LinhaDocumento", "LiquidaCC", "Listagens",
        "MapaImpressao", "ModoPagamento", "Moeda", "Movimento", "Paises", "Pessoa", "Processa", "Produto",
        "ProdutoLinear", "TabDescontos", "Tamanho", "TipoBanco", "TipoCliente", "TipoDocumento", "TipoIva",
        "TipoProduto", "Users", "Utilizadores", "Zona", "AcFim", "AcIni", "AutoProcessa", "Armazem", "ProdutoArm"};
    if (tipo < 0 || tipo > 46) return {};
    return QString::fromLatin1(nomes[tipo]);
}

QString clsCriarTabelas::Script(int tipo, const QString& nome, const cls2004MotorSQL& m)
{
    const auto* s = script(tipo);
    if (!s) return {};
    const bool ours = ourEngine(m);
    QStringList defs;
    for (const Col& c : s->cols) {
        QString d = QString::fromLatin1(c.name) + u' ';
        if (c.code == 0 && ours) {
            // The identity without a key of its own: the script's constraint names the key.
            d += m.isSQLite() ? QStringLiteral("INTEGER") : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
            // SQLite accepts AUTOINCREMENT only directly after PRIMARY KEY on an INTEGER column,
            // hence the order. IdVendedor becomes "IdVendedor INTEGER CONSTRAINT VENDCHAVE PRIMARY
            // KEY AUTOINCREMENT".
            if (s->keyConstraint)
                d += QStringLiteral(" CONSTRAINT %1 PRIMARY KEY").arg(QString::fromLatin1(s->keyConstraint))
                     + (m.isSQLite() ? QStringLiteral(" AUTOINCREMENT") : QString());
        } else {
            d += m.TipoColuna(c.code, c.len);
            if (c.code == 0 && s->keyConstraint)
                d += QStringLiteral(" CONSTRAINT %1 PRIMARY KEY").arg(QString::fromLatin1(s->keyConstraint));
        }
        if (c.nul == 'N') d += QStringLiteral(" NOT NULL");
        else if (c.nul == 'n') d += QStringLiteral(" NULL");
        // SQLite does not enforce a declared text length, so the limit is a CHECK: CodVendedor
        // gets "CHECK (length(CodVendedor) <= 10)". A NULL still passes, because a CHECK that
        // yields NULL is not a violation.
        if (c.code == 2 && m.isSQLite())
            d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(QString::fromLatin1(c.name)).arg(c.len);
        defs << d;
    }
    QString sql = QStringLiteral(" CREATE TABLE ") + nome + QStringLiteral(" ( ") + defs.join(QStringLiteral(", "));
    // The test below looks for a leading blank, so the closings that already begin with ",
    // CONSTRAINT" do not gain a second comma.
    const QString closing = QString::fromLatin1(s->closing);
    // SQL Server takes the Comissao key constraint without a comma before it; the others need one.
    if (ours && closing.startsWith(QStringLiteral(" CONSTRAINT"))) sql += u',';
    return sql + closing;
}

void clsCriarTabelas::Declarar(TableDef& t, int tipo)
{
    const auto* s = script(tipo);
    if (!s) return;
    for (const Col& c : s->cols) {
        const ColType type = c.code == 0 ? ColType::Key : c.code == 1 ? ColType::Money : c.code == 2 ? ColType::Text
                           : c.code == 3 ? ColType::Long : ColType::Small;
        // A column the declaration already has is kept as it was declared, so the caller can fix a
        // type or length beforehand.
        if (!t.find(QString::fromLatin1(c.name)))
            t.col(QString::fromLatin1(c.name), type, c.len, c.nul == 'N');
    }
    // A lone key column of type Key needs no separate key, which is the case of GrupoVendedores
    // with IdGrupo. Comissao and ProdutoArm declare their pairs here; scripts keyed beside the
    // column have an empty pk and skip this.
    if (!s->pk.isEmpty() && !(s->pk.size() == 1 && t.find(s->pk.first()) && t.find(s->pk.first())->type == ColType::Key))
        t.pk(s->pk);
}

using platform::Resultado;

Resultado clsCriarTabelas::CreateTable(int tipo) { return criar(tipo, NomeTabela(tipo)); }

Resultado clsCriarTabelas::CreateTableNome(int tipo, const QString& nome) { return criar(tipo, nome); }

// Kind 45 with year 2024 gives "Armazem2024".
Resultado clsCriarTabelas::CreateTableAno(int tipo, short ano) { return criar(tipo, NomeTabela(tipo) + QString::number(ano)); }

Resultado clsCriarTabelas::criar(int tipo, const QString& nome)
{
    const QString falhaCriar = QStringLiteral("FALHA AO TENTAR CRIAR A TABELA.");
    const QString semLigacao = QStringLiteral("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA.");
    const QString sql = AdoCn ? Script(tipo, nome, AdoCn->motor()) : QString();
    // Without a connection the text is empty for any kind, so script() is asked directly. Kind 30
    // is thus refused as having no command for [Produto] with or without a connection, while kind
    // 45 without one gets the general create failure below.
    if (sql.trimmed().isEmpty() && (AdoCn || !script(tipo)))
        return Resultado::recusada(QStringLiteral("NÃO EXISTE COMANDO SQL PARA A TABELA [") + nome + u']');
    if (!AdoCn) return Resultado::recusada(falhaCriar);
    if (!AdoCn->IsOpen()) return db::falhaSob(AdoCn->ultimaFalha(), semLigacao);
    // The drop and the create together: a create that fails brings the old table back. A
    // savepoint, so a caller's own unit is not failed by a table that could not be made.
    Transaccao t(*AdoCn, Transaccao::Partial);
    if (!t.ok()) return db::falhaSob(AdoCn->ultimaFalha(), semLigacao);
    // Existence test; ExecuteTolerant keeps the unit usable on PostgreSQL.
    const QString alvo = nomeCampoSQL(nome, AdoCn->motor());
    // WHERE 1 = 0 fetches no rows, so only the success of the statement counts. Any failure reads
    // as "no such table" and skips the drop; if the table is there after all, the CREATE fails and
    // reports it.
    const bool existe = !nome.trimmed().isEmpty() && AdoCn->ExecuteTolerant(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(alvo)) >= 0;
    if (existe && AdoCn->Execute(QStringLiteral("DROP TABLE ") + alvo) < 0)
        return db::falhaSob(AdoCn->ultimaFalha(), QStringLiteral("A TABELA [") + nome + QStringLiteral("] NÃO EXISTE."));
    if (AdoCn->Execute(sql) < 0) return db::falhaSob(AdoCn->ultimaFalha(), falhaCriar);
    // Until this succeeds nothing is final, so a failed commit is reported as a failed creation.
    if (!t.Commit()) return db::falhaSob(AdoCn->ultimaFalha(), falhaCriar);
    return {};
}

} // namespace db
