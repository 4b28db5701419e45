/*
 * Turns the articles the outside system announces into rows of Produto and U_Produto, and applies
 * its later corrections to products already on file. LerArtigos picks the rows by day and state,
 * one method per article does the work in its own transaction, and marcaArtigo writes the result
 * back as a state that decides whether a later run reads the row again. The batch methods count
 * refusals and stop at the first failure, while the one-at-a-time import announces its single
 * article. Both paths share the inventory table and the rule runner, whose load result must be in
 * place before any article is handled.
 */
#include "exchange/clsDocExterno.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"
#include "db/TipoFalha.h"
#include "posting/cls06Regra.h"
#include "users/cls2004UserFact.h"

#include <cmath>

// Products from the outside system: the articles it announces become products, and its
// corrections change them. Each article runs in its own transaction; a rule that refuses the
// product rolls it back and a second, short transaction records the refusal on the row.

using db::valorTexto;
using db::valorTextoMax;
using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;
using db::falhaDe;

namespace {

// The products' rules on one product: true passed (or none), false refused; rules that could
// not be read or run fail, and the product's unit with them: no product goes in without the
// rules that would have refused it.
ResultadoDe<bool> regrasDoArtigo(cls06Regra& regras, const Resultado& carregadas, int operacao, qint32 id, const QString& codigo, const QString& user)
{
    // Tested before Activa, so that a failed load is not mistaken for having no rules, which would
    // let the product through.
    if (!carregadas) return carregadas;
    if (!regras.Activa) return true;
    return regras.ValidarRegras(operacao, id, codigo, user);
}

QString textoArt(const db::Recordset& rs, const char* coluna) { return rs.Text(QLatin1String(coluna)).trimmed(); }
// Rounds to the nearest whole number instead of cutting: an amount of 2.6 gives 3.
qint64 inteiroArt(const QString& t) { return std::llround(DV2004RotinasBase::TextoParaMoeda(t).toDouble()); }

// The first column of the first row as a whole number (0 without a row); a failure throws.
qint64 numeroDe(db::Connection& cn, const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = cn.Query(sql, params);
    return rs.isEmpty() ? 0 : inteiroArt(rs.Text(0).trimmed());
}

// What the outside system's inventory kind (0 to 7) gives the product.
struct Inventario {
    // The order matters, since the table below fills these by position. tipoIntB goes to
    // U_Produto; the others go to TipoInvProduto, SaftProduto, InventarioProduto and St1Produto of
    // Produto.
    int tipoIntB, tipoInv, saft, inventario, st1;
};
// The index is the inventory kind itself. tipoInv repeats the kind except for 7, which shares 1
// with kind 1 and is told apart by st1 and tipoIntB; kind 5 is the one with saft set and
// inventario off.
const Inventario kInventario[8] = {
    {3, 0, 0, 1, 0}, {0, 1, 0, 1, 0}, {6, 2, 0, 1, 0}, {7, 3, 0, 1, 0},
    {7, 4, 0, 1, 0}, {4, 5, 1, 0, 0}, {7, 6, 0, 1, 0}, {1, 1, 0, 1, 1},
};

// A correction counts kind 6 differently from an integration.
Inventario inventario(qint64 tipo, bool correccao)
{
    // No range check here: both callers refuse a kind outside 0 to 7 before asking. The row is
    // copied, so the change for corrections leaves the table alone: kind 6 gives tipoIntB 7 when
    // integrating and 5 when correcting.
    Inventario i = kInventario[tipo];
    if (correccao && tipo == 6) i.tipoIntB = 5;
    return i;
}

} // namespace

// The first ten characters of the timestamp text are compared, so the time of day plays no part
// and both end days are included. A null state counts as 0, that is, still waiting. estados goes
// into the SQL as it stands, so it must be a fixed list written in the code, never outside text. A
// limite of 0 reads every matching row.
db::Recordset clsDocExterno::LerArtigos(const QString& nome, const QString& estados, const QDate& doDia, const QDate& aoDia, int limite)
{
    db::Connection& cn = *adoCn_;
    const QString dia = cn.motor().Substr(cn.motor().TextoDataHoraT(QStringLiteral("A.DataHoraLancamento")), QStringLiteral("1"), QStringLiteral("10"));
    return cn.Query(QStringLiteral("SELECT A.* FROM ") + tabela(nome) + QStringLiteral(" AS A WHERE ") + dia + QStringLiteral(" BETWEEN ? AND ? AND ")
                        + cn.motor().IsNull(QStringLiteral("A.Estado"), QStringLiteral("0")) + QStringLiteral(" IN (") + estados + u')'
                        + (limite > 0 ? cn.motor().Limit(limite) : QString()),
                    {db::valorData(doDia), db::valorData(aoDia)});
}

// Runs inside the caller's transaction, so the mark lasts only if that one commits. States written
// here: 1 done, 2 invalid data, 3 product already exists, 4 new product's id not found, 5 refused
// by a rule, 6 no product to correct.
void clsDocExterno::marcaArtigo(const QString& nome, const QString& codigo, int estado, const QString& notas)
{
    // Null, the default, means no note was given and leaves NotasImp as it is; an empty but
    // non-null text would be written over it.
    if (notas.isNull()) {
        adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = ? WHERE Artigo = ?"), {estado, valorTexto(codigo)});
        return;
    }
    adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = ?, NotasImp = ? WHERE Artigo = ?"),
                 {estado, valorTexto(notas), valorTexto(codigo)});
}

// --- integration ------------------------------------------------------------------------------

ResultadoDe<bool> clsDocExterno::IntegrarArtigos(const db::Recordset& rs, QString& aviso)
{
    const QString artigos = QStringLiteral("IntegraArtigos");
    const QString codigo = textoArt(rs, "Artigo");
    const QString user = users::userFact().CODIGO;
    aviso.clear();
    db::Connection& cn = *adoCn_;
    try {
        // Held by pointer because a refusal by the rules must end this transaction halfway and
        // open another.
        auto t = std::make_unique<db::Transaccao>(cn);
        if (!t->ok()) cn.throwLastError();
        // The article's row is taken first: another sale point integrating it at the same
        // time waits here, and then finds it done instead of making a second product.
        if (cn.Exec(QStringLiteral("UPDATE ") + tabela(artigos) + QStringLiteral(" SET Estado = Estado WHERE Artigo = ? AND ")
                        + cn.motor().IsNull(QStringLiteral("Estado"), QStringLiteral("0")) + QStringLiteral(" <> 1"),
                    {valorTexto(codigo)})
            == 0) {
            aviso = u'[' + codigo + QStringLiteral("] - Importado com sucesso");
            // The guarded update matched no row, so nothing was changed and leaving without Commit
            // loses nothing.
            return true;
        }
        const qint64 tipo = inteiroArt(textoArt(rs, "TipoInventario"));
        const double preco = DV2004RotinasBase::TextoParaMoeda(textoArt(rs, "PrecoVenda")).toDouble();
        const QString obs = textoArt(rs, "Observacao"), desc = textoArt(rs, "Descricao"), unidade = textoArt(rs, "Unidade");
        QString unidMedida = textoArt(rs, "UnidadeMedida");
        qint64 medidas = inteiroArt(textoArt(rs, "Medidas"));
        // The product holds at most two linear measures. An article with 5 and unit "M" is stored
        // with 2 and "M?", the mark showing that the number was cut; 0 or less stores 0 and no
        // unit.
        if (medidas > 2) {
            medidas = 2;
            unidMedida += u'?';
        } else if (medidas <= 0) {
            medidas = 0;
            unidMedida.clear();
        }
        const config::ConfigBase& c = config::configBase();
        const int controla = c.GestaoStock ? 1 : 0, negativo = c.ExistenciaNegativa ? 1 : 0;
        const qint64 existe = numeroDe(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = ?"), {valorTexto(codigo)});
        // Family and class are looked up instead of being copied from the row: an id not on file
        // comes back as 0 and is refused below with state 2.
        const qint64 fam = numeroDe(cn, QStringLiteral("SELECT IdFamilia FROM Familia WHERE IdFamilia = ?"), {inteiroArt(textoArt(rs, "IdFamilia"))});
        const qint64 classe =
            numeroDe(cn, QStringLiteral("SELECT IdTipoProduto FROM TipoProduto WHERE IdTipoProduto = ?"), {inteiroArt(textoArt(rs, "IdTipoProduto"))});
        bool feito = false;
        // Existence is tested first, so an article already on file gets state 3 even when its
        // family or kind is invalid too.
        if (existe >= 1) {
            aviso = u'[' + codigo + QStringLiteral("] - Produto já existe não pode ser integrado");
            marcaArtigo(artigos, codigo, 3);
        } else if (fam < 1 || classe < 1 || tipo < 0 || tipo > 7) {
            aviso = u'[' + codigo + QStringLiteral("] - Informação inválida (Familia ou Classe = 0) ou ()");
            marcaArtigo(artigos, codigo, 2);
        } else {
            const Inventario inv = inventario(tipo, false);
            // This is an SQL expression, not a value, so it enters the insert through lit; par
            // would bind it as plain text.
            const QString hoje = cn.motor().DataServidorTexto();
            db::Insercao i;
            i.par("RefProduto", valorTextoMax(codigo, mTamRefProduto));
            i.par("IdFamilia", fam);
            i.par("IdTipoProduto", classe);
            i.par("PvpProduto", preco);
            i.par("UnidProduto", valorTexto(unidade));
            i.par("TipoInvProduto", inv.tipoInv);
            i.par("SaftProduto", inv.saft);
            i.par("DescProduto", valorTextoMax(desc, 50));
            i.par("ObsProduto", valorTextoMax(obs, 250));
            i.par("InventarioProduto", inv.inventario);
            i.par("ControlaStock", controla);
            i.par("StockNegativo", negativo);
            i.par("TIvaProduto", c.IvaDefault.toDouble());
            i.lit("ActProduto", QStringLiteral("1"));
            i.lit("ActivoProduto", QStringLiteral("1"));
            i.par("St1Produto", inv.st1);
            i.par("UnidLinProduto", medidas);
            i.par("DescUniLinProduto", valorTextoMax(unidMedida, 20));
            i.par("DescUsrProduto", valorTextoMax(desc, 50));
            i.lit("ControloData", hoje);
            i.lit("Registo", hoje);
            i.par("ControloUser", valorTexto(user));
            cn.Exec(i.sql(QStringLiteral("Produto")), i.params);
            // Searches with the same length-limited code that was inserted, since the full code
            // might not match the stored one. MAX takes the newest id.
            const qint64 id = numeroDe(cn, QStringLiteral("SELECT MAX(IdProduto) FROM Produto WHERE RefProduto = ?"), {valorTextoMax(codigo, mTamRefProduto)});
            if (id < 1) {
                marcaArtigo(artigos, codigo, 4);
                aviso = u'[' + codigo + QStringLiteral("] - Não foi possível obter o ID do produto");
            } else {
                // Written before the rules run, so they judge the product with both its rows in
                // place. Corrections later update this row.
                cn.Exec(QStringLiteral("INSERT INTO U_Produto (Idproduto, TipoIntB) VALUES (?, ?)"), {id, inv.tipoIntB});
                mRegras->PrepararValidacao();
                const ResultadoDe<bool> regras = regrasDoArtigo(*mRegras, mRegrasLidas, 1, qint32(id), codigo, user);
                // Leaving here drops the open transaction with the product in it, and the article
                // keeps its earlier state, so a later batch reads it again.
                if (!regras) return falhaDe(regras.resultado(), QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:"));
                feito = *regras;
                if (feito) {
                    marcaArtigo(artigos, codigo, 1);
                    aviso = u'[' + codigo + QStringLiteral("] - Importado com sucesso");
                } else {
                    // The product and its row go; the refusal is recorded on its own.
                    t.reset();
                    // The old transaction has to be released first: assigning straight over it
                    // would begin the new one while the old was still open.
                    t = std::make_unique<db::Transaccao>(cn);
                    if (!t->ok()) cn.throwLastError();
                    const int n = mRegras->LastRegra();
                    aviso = u'[' + codigo + QStringLiteral("] - Falhou a regra Nº ") + QString::number(n);
                    marcaArtigo(artigos, codigo, 5, QStringLiteral("Regra Nº ") + QString::number(n));
                }
            }
        }
        // Also reached by the refusals, whose state on the article row would be lost without it.
        if (!t->Commit()) cn.throwLastError();
        return feito;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:"));
    }
}

ResultadoDe<long> clsDocExterno::ImportarProdutos(const QDate& doDia, const QDate& aoDia)
{
    try {
        // Refused articles (2 to 5) are read again along with the waiting ones, so one refused for
        // a missing family goes in once that family exists. State 1 is left out.
        const db::Recordset rs = LerArtigos(QStringLiteral("IntegraArtigos"), QStringLiteral("0, 2, 3, 4, 5"), doDia, aoDia, 0);
        long recusados = 0;
        for (db::Recordset a = rs; !a.Eof(); a.MoveNext()) {
            QString aviso;
            const ResultadoDe<bool> r = IntegrarArtigos(a, aviso);
            // No transaction spans the loop, so the articles already committed stay, and the count
            // so far gives way to the failure.
            if (!r) return r.resultado();
            if (!*r) ++recusados;
        }
        return recusados;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("ERRO INT. ARTIGOS:"));
    }
}

ResultadoDe<clsDocExterno::Vez> clsDocExterno::ImportarSEQProdutos(const QDate& doDia, const QDate& aoDia)
{
    try {
        // Takes one article in state 0. A refusal moves it to another state, so the next call goes
        // on to a different one; a failure leaves it at 0, still waiting.
        const db::Recordset rs = LerArtigos(QStringLiteral("IntegraArtigos"), QStringLiteral("0"), doDia, aoDia, 1);
        if (rs.isEmpty()) {
            // A named variable, because the handler takes a non-const reference.
            QString m = QStringLiteral("Não existem mais produtos para importar");
            if (OnImportProd) OnImportProd(m);
            return Vez{};
        }
        QString aviso;
        const ResultadoDe<bool> r = IntegrarArtigos(rs, aviso);
        Vez v{true, r.resultado()};
        // A refusal comes back as a successful call holding false, so the outcome must be turned
        // into a refusal here. The outcome is settled before the handler runs, which may change
        // the text it is given.
        if (r && !*r) v.desfecho = Resultado::recusada(aviso);
        // A failed article is announced with its failure rather than an empty line.
        if (!r) aviso = r.resultado().paraRegisto();
        if (OnImportProd) OnImportProd(aviso);
        return v;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("ERRO GRAVE IMPORTAÇÃO ARTIGOS:"));
    }
}

// --- corrections ------------------------------------------------------------------------------

ResultadoDe<bool> clsDocExterno::CorrigirArtigos(const db::Recordset& rs)
{
    const QString correccoes = QStringLiteral("CorrigeIntegracaoArtigos");
    const QString codigo = textoArt(rs, "Artigo");
    const QString user = users::userFact().CODIGO;
    db::Connection& cn = *adoCn_;
    try {
        auto t = std::make_unique<db::Transaccao>(cn);
        if (!t->ok()) cn.throwLastError();
        const qint64 tipo = inteiroArt(textoArt(rs, "TipoInventario"));
        const QString obs = textoArt(rs, "Observacao"), desc = textoArt(rs, "Descricao"), unidade = textoArt(rs, "Unidade");
        // The product must exist already, the reverse of an integration: without one the
        // correction gets state 6.
        const qint64 id = numeroDe(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = ?"), {valorTexto(codigo)});
        bool feito = false;
        if (id <= 0) {
            marcaArtigo(correccoes, codigo, 6);
        } else if (tipo < 0 || tipo > 7) {
            marcaArtigo(correccoes, codigo, 2);
        } else {
            const Inventario inv = inventario(tipo, true);
            // Price, family, class, VAT rate and DescProduto are not touched: a correction changes
            // the unit, the inventory fields, DescUsrProduto and the observations.
            cn.Exec(QStringLiteral("UPDATE Produto SET UnidProduto = ?, TipoInvProduto = ?, SaftProduto = ?, DescUsrProduto = ?, ObsProduto = ?, "
                                   "InventarioProduto = ?, St1Produto = ?, ControloData = %1, ControloUser = ? WHERE IdProduto = ?")
                        .arg(cn.motor().DataServidorTexto()),
                    {valorTexto(unidade), inv.tipoInv, inv.saft, valorTextoMax(desc, 50), valorTextoMax(obs, 250), inv.inventario, inv.st1,
                     valorTexto(user), id});
            cn.Exec(QStringLiteral("UPDATE U_Produto SET TipoIntB = ? WHERE IdProduto = ?"), {inv.tipoIntB, id});
            mRegras->PrepararValidacao();
            // Runs after both updates and before the commit, so the rules judge the product as
            // corrected and can still undo it. Operation 2 marks a correction, where an
            // integration passes 1.
            const ResultadoDe<bool> regras = regrasDoArtigo(*mRegras, mRegrasLidas, 2, qint32(id), codigo, user);
            if (!regras) return falhaDe(regras.resultado(), QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:"));
            feito = *regras;
            if (feito) {
                marcaArtigo(correccoes, codigo, 1);
            } else {
                // Undoes both updates before the refusal is recorded. No message goes back to the
                // caller, so the rule's number is left in the row's note.
                t.reset();
                t = std::make_unique<db::Transaccao>(cn);
                if (!t->ok()) cn.throwLastError();
                marcaArtigo(correccoes, codigo, 5, QStringLiteral("Regra Nº ") + QString::number(mRegras->LastRegra()));
            }
        }
        if (!t->Commit()) cn.throwLastError();
        return feito;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:"));
    }
}

ResultadoDe<long> clsDocExterno::ActualizarProdutos(const QDate& doDia, const QDate& aoDia)
{
    bool comecou = false;
    try {
        // State 6 is read again too, so a correction that arrived before its product is applied
        // once the product exists.
        const db::Recordset rs = LerArtigos(QStringLiteral("CorrigeIntegracaoArtigos"), QStringLiteral("0, 2, 3, 4, 5, 6"), doDia, aoDia, 0);
        if (rs.isEmpty()) return 0L;
        long n = rs.RecordCount();
        // Set before the start handler is called, so that if the handler throws, the end handler
        // still runs in the catch.
        comecou = true;
        if (OnCorrigeInicio) OnCorrigeInicio(n);
        // Both result and loop guard: it holds a success until a cancellation or a failed article
        // replaces it, which ends the loop.
        ResultadoDe<long> fim = 0L;
        if (n == -1) fim = Resultado::falha(Falha::Cancelada, QStringLiteral("A correcção dos artigos foi interrompida: nada foi aplicado."));
        long recusados = 0;
        for (db::Recordset a = rs; fim && !a.Eof(); a.MoveNext()) {
            if (OnCorrigeLinha) OnCorrigeLinha();
            const ResultadoDe<bool> r = CorrigirArtigos(a);
            if (!r) fim = r.resultado();
            else if (!*r) ++recusados;
        }
        // Reached after a cancellation or a failure as well, so a start is matched by an end.
        if (OnCorrigeFim) OnCorrigeFim();
        if (!fim) return fim;
        return recusados;
    } catch (const std::exception& ex) {
        if (comecou && OnCorrigeFim) OnCorrigeFim();
        return falhaDe(ex, QStringLiteral("ERRO ACT. ARTIGOS:"));
    }
}
