#include "db/UpgradeSteps.h"
#include "db/RotinasServidor.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/DocumentosAssinados.h"
#include "db/PassosPosto.h"
#include "db/TipoFalha.h"
#include "db/clsActualizaBD.h"

#include <vector>

namespace db {

using platform::Resultado;

namespace {
// Products created from the outside order system's articles: how each is counted there, and
// the two product flags the article's inventory kind decides.
PassoActualizacao passoIntegracaoArtigos()
{
    using T = ColType;
    const QString prod = QStringLiteral("Produto");
    PassoActualizacao p;
    p.caption = QStringLiteral("Integração de Artigos KOLT");
    p.markerTable = prod;
    p.markerColumn = QStringLiteral("TipoInvProduto");
    p.announced = 4;
    p.dropDefault(prod, QStringLiteral("TipoInvProduto")).dropColumn(prod, QStringLiteral("TipoInvProduto"));
    p.dropDefault(prod, QStringLiteral("InventarioProduto")).dropColumn(prod, QStringLiteral("InventarioProduto"));
    p.dropTable(QStringLiteral("U_Produto"));
    p.addColumn(prod, QStringLiteral("TipoInvProduto"), T::Small).addColumn(prod, QStringLiteral("InventarioProduto"), T::Small).tick();
    TableDef u{QStringLiteral("U_Produto"), {}, {}, {}};
    u.key(QStringLiteral("IdUProduto")).lng(QStringLiteral("Idproduto")).small(QStringLiteral("TipoIntB"));
    p.createTable(u);
    p.createIndex(QStringLiteral("IX_U_Produto_Prod"), QStringLiteral("U_Produto"), {QStringLiteral("Idproduto")}).tick();
    p.setDefault(prod, QStringLiteral("TipoInvProduto")).setDefault(prod, QStringLiteral("InventarioProduto")).tick();
    // Products on file were counted in stock before the outside system said otherwise.
    p.update(QStringLiteral("UPDATE Produto SET TipoInvProduto = 0, InventarioProduto = 1")).tick();
    return p;
}
// The captions printed for each copy of a document: the company may change them; a copy
// they do not name prints "Via".
PassoActualizacao passoDescricaoVias()
{
    const QString t = QStringLiteral("DescViaDoc");
    PassoActualizacao p;
    p.caption = QStringLiteral("Descrição das Vias");
    p.markerTable = t;
    p.markerColumn = QStringLiteral("DescViaDoc");
    p.announced = 2;
    TableDef d{t, {}, {}, {}};
    d.small(QStringLiteral("NumViaDoc"), true, QStringLiteral("0")).text(QStringLiteral("DescViaDoc"), 50);
    p.createTable(d);
    p.createIndex(QStringLiteral("IX_DescViaDoc_Num"), t, {QStringLiteral("NumViaDoc")}, true).tick();
    p.update(QStringLiteral("INSERT INTO DescViaDoc (NumViaDoc, DescViaDoc) VALUES (1, 'Original'), (2, 'Duplicado'), (3, 'Triplicado')")).tick();
    return p;
}
// A step that makes one table d, marked by its column marca, with one index on colunas.
PassoActualizacao passoUmaTabela(const QString& caption, const TableDef& d, const QString& marca, const QString& indice, const QStringList& colunas, bool unico)
{
    PassoActualizacao p;
    p.caption = caption;
    p.markerTable = d.name;
    p.markerColumn = marca;
    p.announced = 1;
    p.createTable(d);
    p.createIndex(indice, d.name, colunas, unico).tick();
    return p;
}
// A series held on a sale point's word alone: every till refuses it until a supervisor (or
// the owner) lifts the hold or replaces the series. A row of its own, written by the owner's
// functions (PostgreSQL) and the program's own statements, so no column a till's login writes
// holds or frees a series, and the series' seal (over its state) stays as it was.
PassoActualizacao passoSeriesRetidas()
{
    TableDef d{QStringLiteral("SerieRetida"), {}, {}, {}};
    d.lng(QStringLiteral("IdTipoDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("PostoRetida"), 250)
        .lng(QStringLiteral("UltimoRetida"), true, QStringLiteral("0"))
        .lng(QStringLiteral("ContadorRetida"), true, QStringLiteral("0"))
        .text(QStringLiteral("DataRetida"), 19);
    return passoUmaTabela(QStringLiteral("Séries Retidas"), d, QStringLiteral("IdTipoDoc"), QStringLiteral("IX_SerieRetida_Tipo"), {QStringLiteral("IdTipoDoc")}, true);
}
// Who held a series: the login and its session (the server's process and when it began), kept
// and shown with the hold; the logins whose word alone a supervisor found wrong, which hold no
// series again until the owner allows them; and the sessions ended as holders of what the sales
// waited for (PostgreSQL: written by the owner's functions).
PassoActualizacao passoRetencaoLogin()
{
    using T = ColType;
    const QString t = QStringLiteral("SerieRetida"), v = QStringLiteral("RetencaoVedada");
    PassoActualizacao p;
    p.caption = QStringLiteral("Retenções por Login");
    p.markerTable = v;
    p.markerColumn = QStringLiteral("LoginVedado");
    p.announced = 1;
    p.addColumn(t, QStringLiteral("LoginRetida"), T::Text, 63).addColumn(t, QStringLiteral("SessaoRetida"), T::Text, 80);
    TableDef d{v, {}, {}, {}};
    d.text(QStringLiteral("LoginVedado"), 63)
        .text(QStringLiteral("PostoVedado"), 250)
        .text(QStringLiteral("ActorVedado"), 30)
        .text(QStringLiteral("DataVedada"), 19);
    p.createTable(d);
    p.createIndex(QStringLiteral("IX_RetencaoVedada_Login"), v, {QStringLiteral("LoginVedado")}, true);
    // Each session of a sale point's login ended as the holder of what the sales waited for: a
    // login ended again and again is shut out of the company.
    TableDef e{QStringLiteral("RetentorTerminado"), {}, {}, {}};
    e.text(QStringLiteral("LoginTerminado"), 63).text(QStringLiteral("PostoTerminado"), 250).text(QStringLiteral("QuandoTerminado"), 19);
    p.createTable(e);
    p.createIndex(QStringLiteral("IX_RetentorTerminado_Login"), QStringLiteral("RetentorTerminado"),
                  {QStringLiteral("LoginTerminado"), QStringLiteral("QuandoTerminado")})
        .tick();
    return p;
}
// The series each sale point's login has signed documents of, a row at its first there
// (PostgreSQL: written at its commit by the owner's trigger that verifies it): a login's word
// alone holds only a series it printed in, so a series made since is held by no till that never
// sold in it.
PassoActualizacao passoSeriesNumeradas()
{
    TableDef d{QStringLiteral("SerieNumerada"), {}, {}, {}};
    d.lng(QStringLiteral("IdTipoDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("LoginNumerada"), 63)
        .lng(QStringLiteral("PrimeiroNumerada"), true, QStringLiteral("0"))
        .text(QStringLiteral("DataNumerada"), 19);
    return passoUmaTabela(QStringLiteral("Séries Numeradas por Login"), d, QStringLiteral("LoginNumerada"), QStringLiteral("IX_SerieNumerada_Tipo"),
                          {QStringLiteral("IdTipoDoc"), QStringLiteral("LoginNumerada")}, false);
}
// Which sale point each login of the server is: its till (the treasury account its sessions are
// opened on) and the name the boxes show, written by the owner at the steps that make or give
// rights to a sale point's login. A till's own rows are written by its logins alone (PostgreSQL).
PassoActualizacao passoPostosLogin()
{
    TableDef d{QStringLiteral("PostoLogin"), {}, {}, {}};
    d.text(QStringLiteral("LoginPosto"), 63)
        .lng(QStringLiteral("IdCaixaPosto"), true, QStringLiteral("0"))
        .text(QStringLiteral("NomePosto"), 250)
        .text(QStringLiteral("DataPosto"), 19);
    return passoUmaTabela(QStringLiteral("Postos por Login"), d, QStringLiteral("LoginPosto"), QStringLiteral("IX_PostoLogin_Login"),
                          {QStringLiteral("LoginPosto"), QStringLiteral("IdCaixaPosto")}, true);
}
} // namespace

namespace {
struct Passo {
    PassoActualizacao def;
    QString nome;
    bool posto;
};

std::vector<Passo> todosPassos()
{
    std::vector<Passo> passos;
    for (int n = 0; n < PassosPosto::PassoSessao; ++n) {
        PassoActualizacao p = PassosPosto::Definicao(n);
        passos.push_back({p, p.caption, true});
    }
    // The order in which the steps came out: each may need the tables of those before it.
    const clsActualizaBD::Passo ordem[] = {
        clsActualizaBD::IntIVALetraL, clsActualizaBD::ModoPagDias, clsActualizaBD::Versao2020,
        clsActualizaBD::TabelaSessao, clsActualizaBD::NCombustiveisV1, clsActualizaBD::NCombustiveisV2,
        clsActualizaBD::TabelaATCUD, clsActualizaBD::TabelaDocSign, clsActualizaBD::TabelaATCUDValidar,
        clsActualizaBD::TabelaResumoQtArmazem};
    for (auto passo : ordem) {
        PassoActualizacao p = clsActualizaBD::Definicao(passo, false);
        passos.push_back({p, p.markerTable + u'.' + p.markerColumn, false});
    }
    passos.push_back({passoIntegracaoArtigos(), QStringLiteral("Integração de Artigos KOLT"), false});
    passos.push_back({passoDescricaoVias(), QStringLiteral("Descrição das Vias"), false});
    passos.push_back({passoSeriesRetidas(), QStringLiteral("Séries Retidas"), false});
    passos.push_back({passoRetencaoLogin(), QStringLiteral("Retenções por Login"), false});
    passos.push_back({passoSeriesNumeradas(), QStringLiteral("Séries Numeradas por Login"), false});
    passos.push_back({passoPostosLogin(), QStringLiteral("Postos por Login"), false});
    return passos;
}

// Receipts of a euro company in euros were stored at the escudo's rate (200.482) instead of 1.
// Only rows no signature covers are put right: a signed row stays as it was signed (the
// guard of signed documents refuses any change to it, the rate included). Runs with every
// upgrade, changing nothing once done.
Resultado corrigeCambioRecibos(Connection& cn)
{
    if (!cn.TableExists(QStringLiteral("CCorrente")) || !cn.ColumnExists(QStringLiteral("CCorrente"), QStringLiteral("SAFT_Assinatura"))) return {};
    const QString sql = QStringLiteral(
        "UPDATE CCorrente SET CambioDocumento = 1 WHERE CambioDocumento > 200.4819 AND CambioDocumento < 200.4821 "
        "AND MoedaDocumento = 1 AND IdDocumento = 0 AND NOT (") + sqlAssinado(cn, QString()) + u')';
    if (cn.Execute(sql) >= 0) return {};
    return falhaDe(cn.ultimaFalha(), QStringLiteral("Câmbio dos recibos em euros: "));
}

// The work schema older versions shared between every sale point's login, emptied and
// dropped: whatever any login left there (a table, a function, an operator) goes with it,
// whoever owns it (the schema's owner may), and nothing of it can stop the rights given after.
Resultado largaEsquemaTrabalho(Connection& cn)
{
    if (cn.engine() != Engine::PostgreSQL) return {};
    if (cn.Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(kEsquemaTrabalhoAntigo)) >= 0) return {};
    return falhaDe(cn.ultimaFalha(), QStringLiteral("Esquema de trabalho antigo (%1): ").arg(kEsquemaTrabalhoAntigo));
}
} // namespace

QStringList upgradeStepMarkers()
{
    QStringList out;
    for (const Passo& p : todosPassos()) out << p.def.markerTable + u'.' + p.def.markerColumn;
    // The receipts' rate put right, and the guard of signed documents, last: a database
    // without them is brought up at its next start (2: the marks that still change move one way,
    // the triggers of older companies made again; 3: a series' counter never goes back and a
    // closed series stays closed; 4: a series that numbered is never deleted; 5: a signed row
    // that arrives is checked against its series by the index, a signed document annulled by
    // the owner's function, a signed entry only with its reason; 6: a signed receipt's till
    // movements kept, its annulment writing their reversals; rights 2: every role of the
    // company's own, named from its database; 3: a run login takes one connection, and none
    // once its tool holds it; 4: user SQL on logins of its own, work tables in each session's
    // temporary schema, the shared work schema gone; 5: a run login changed by one session at
    // a time, whatever database of the server it is on; 6: no row or table lock
    // of a document type within a sale login's rights, its writes through the owner's functions;
    // 7: a sale login's session holding what a sale waits for ended by the owner's functions,
    // an owed ticket's note written only in the unit that numbered its document; a till's
    // sessions, owed notes and printed marks written by the logins its record names).
    // The server's rules as this version's files give them: any change to one brings the
    // company up.
    out << QStringLiteral("CCorrente.CambioDocumento=1") << QStringLiteral("Documento.kv_assinado_6")
        << QStringLiteral("kv_direitos_7 ") + digestoServidor()
        // SQLite: the company's mark in the file's header (see LacoFicheiro.h).
        << QStringLiteral("kv_marca_ficheiro_1")
        // The exemption reasons of the seed, given by the structure's completion to a company
        // made before it had them (base::CompletaEstruturaEmpresa).
        << QStringLiteral("TipoIvaIsencao.seed_1");
    return out;
}

platform::Resultado runUpgradeSteps(Connection& cn)
{
    const std::vector<Passo> passos = todosPassos();
    // One transaction around every step (each step's own nests in it): a new database is
    // made in one commit instead of thirty, and a failure leaves the database as it was.
    Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    // Before any step changes a table's catalogue row: the rights at the end drop and make
    // triggers on the tables.
    if (Resultado r = reservaTabelas(cn); !r) return r;
    bool semGuarda = false;
    for (const Passo& p : passos) {
        if (cn.ColumnExists(p.def.markerTable, p.def.markerColumn)) continue;
        // A step may drop and add columns of the guarded tables: it runs without the guard,
        // which is made again below from the columns the tables then have.
        if (!semGuarda) {
            if (Resultado r = removeProteccaoAssinados(cn); !r) return r;
            semGuarda = true;
        }
        const ResultadoPasso r = executarPasso(cn, p.def);
        if (!r.ok()) {
            const QString fase = p.posto ? PassosPosto::MensagemFase(r.fase) : clsActualizaBD::MensagemFase(r.fase);
            return falhaDe(r.falha, QStringLiteral("%1: %2 (").arg(p.nome, fase), QStringLiteral(") [%1]").arg(r.sql));
        }
    }
    if (Resultado r = corrigeCambioRecibos(cn); !r) return r;
    if (Resultado r = largaEsquemaTrabalho(cn); !r) return r;
    // Last step: signed documents guarded by the database itself.
    if (Resultado r = instalaProteccaoAssinados(cn); !r) return r.comContexto(QStringLiteral("Protecção dos documentos assinados"));
    // Then who may do what on it (PostgreSQL), the new tables and functions included.
    if (Resultado r = aplicaDireitos(cn); !r) return r;
    if (!t.Commit()) return cn.ultimaFalha();
    return {};
}

} // namespace db
