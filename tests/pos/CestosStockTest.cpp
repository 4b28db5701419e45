// The stock a checkout moves, over generated baskets and between two sale points. On PostgreSQL
// a sale whose lines post from the read made before its unit sends its movements with the lines;
// one that reads or writes as it posts (a stock guard, a component, a product on two lines, a
// warehouse row) posts after the header. Whichever way it went, the movements and the stock must be the same.
#include "VendaDb.h"
#include "config/ConfigBase.h"
#include "documents/ChavesTeste.h"
#include "db/Recordset.h"
#include "pos/ContaMesa.h"
#include "pos/OperacoesConta.h"
#include "support/CestosGerados.h"
#include "support/RecordingDialogs.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

namespace cestosstock {

Currency eur(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }
QString texto(Currency v) { return v.toString(); }

// What the baskets sell: plain products, cheese by weight, a product under a stock guard (its
// stock may not go below nothing) and the breakfast menu, made of a coffee and a croissant.
struct ProdutoCesto {
    const char* ref;
    const char* taxa;
    const char* preco;
    bool pesado;
};
constexpr ProdutoCesto kProdutos[] = {{"CAF", "13", "0.80", false}, {"VIN", "23", "12.30", false}, {"CRO", "23", "1.20", false},
                                      {"QJ", "6", "18.90", true},   {"GUA", "23", "2.50", false},  {"MENU", "23", "4.50", false}};
constexpr const char* kGuardado = "GUA";
constexpr const char* kComposto = "MENU";
constexpr const char* kPartes[] = {"CAF", "CRO"}; // one of each a menu
const Currency kStockGuardado(40);

struct LinhaCesto {
    QString ref;
    Currency qt;
    Currency preco; // the catalogue's when zero
};

const ProdutoCesto& produtoDe(const QString& ref)
{
    return *std::find_if(std::begin(kProdutos), std::end(kProdutos), [&](const ProdutoCesto& p) { return ref == QLatin1String(p.ref); });
}
Currency precoDe(const LinhaCesto& l) { return l.preco.isZero() ? eur(produtoDe(l.ref).preco) : l.preco; }

// A simplified invoice to a customer who is not a private person may not be worth more (net):
// the baskets stay within it, VAT included.
const Currency kTecto(100);

struct Cesto {
    std::vector<LinhaCesto> linhas;
    // Lines (indexes into linhas) taken off the account before its total, as the sale
    // screen's delete key takes them.
    std::vector<size_t> retiradas;
    // The sale point sells below nothing: no product's guard holds it.
    bool semControlo = false;
    // The company keeps its stock by warehouse too (each product's row of the sale point's).
    bool armazens = false;

    bool retirada(size_t i) const { return std::find(retiradas.begin(), retiradas.end(), i) != retiradas.end(); }
    std::vector<LinhaCesto> vendidas() const
    {
        std::vector<LinhaCesto> v;
        for (size_t i = 0; i < linhas.size(); ++i)
            if (!retirada(i)) v.push_back(linhas[i]);
        return v;
    }
    // Whether its lines post from the read made before the unit: none under a guard that holds,
    // no component, each product on one line, no warehouse row to write.
    bool comLeituraAntes() const
    {
        QStringList vistos;
        for (const LinhaCesto& l : vendidas()) {
            if ((l.ref == QLatin1String(kGuardado) && !semControlo) || l.ref == QLatin1String(kComposto) || vistos.contains(l.ref) || armazens)
                return false;
            vistos << l.ref;
        }
        return true;
    }
    // "2 x CAF | 0.345 x QJ (retirada) | 900 x VIN a 0.01 ; o posto vende sem stock"
    QString diz() const
    {
        QStringList l;
        for (size_t i = 0; i < linhas.size(); ++i)
            l << QStringLiteral("%1 x %2%3%4")
                     .arg(texto(linhas[i].qt), linhas[i].ref, linhas[i].preco.isZero() ? QString() : QStringLiteral(" a ") + texto(linhas[i].preco),
                          retirada(i) ? QStringLiteral(" (retirada)") : QString());
        return l.join(QStringLiteral(" | ")) + (semControlo ? QStringLiteral(" ; o posto vende sem stock") : QString())
               + (armazens ? QStringLiteral(" ; stock por armazém") : QString());
    }
};

// Baskets of one to eight lines from a seed: the same seed, the same baskets on every machine.
class GeradorCestos {
public:
    explicit GeradorCestos(uint64_t semente) : rng_(semente) {}
    Cesto proximo()
    {
        Cesto c;
        const int n = inteiro(1, 8);
        for (int i = 0; i < n; ++i) {
            // Now and then the product of the line before again.
            const ProdutoCesto& p = i > 0 && sorte(0.12) ? *anterior_ : kProdutos[size_t(inteiro(0, int(std::size(kProdutos)) - 1))];
            anterior_ = &p;
            LinhaCesto l{QString::fromLatin1(p.ref), {}, {}};
            // Now and then far more than the shelf holds, at a cent (a simplified invoice's value
            // stays within its limit).
            const bool muito = sorte(0.05);
            if (muito) l.preco = eur("0.01");
            if (p.pesado) l.qt = Currency::fromRaw(int64_t(muito ? inteiro(100000, 999999) : inteiro(1, 3000)) * 10);
            else if (muito) l.qt = Currency(inteiro(100, 9000));
            else if (sorte(0.06)) l.qt = Currency::fromRaw(int64_t(inteiro(1, 39)) * 2500); // quarters and halves
            else l.qt = Currency(sorte(0.05) ? 12 : inteiro(1, 6));
            c.linhas.push_back(l);
        }
        // Within the limit: the last lines go.
        const auto vale = [&] {
            Currency v;
            for (const LinhaCesto& x : c.linhas) v += x.qt * precoDe(x);
            return v;
        };
        while (c.linhas.size() > 1 && vale() > kTecto) c.linhas.pop_back();
        if (vale() > kTecto) c.linhas[0].qt = Currency(1);
        if (c.linhas.size() > 1 && sorte(0.15)) c.retiradas.push_back(size_t(inteiro(0, int(c.linhas.size()) - 1)));
        c.semControlo = sorte(0.2);
        c.armazens = sorte(0.15);
        return c;
    }

private:
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng_); }
    bool sorte(double p) { return std::bernoulli_distribution(p)(rng_); }
    std::mt19937_64 rng_;
    const ProdutoCesto* anterior_ = &kProdutos[0];
};

// Which way the sales went on PostgreSQL.
struct Caminhos {
    int comLinhas = 0, depois = 0;
};

class CestosStockTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        guardado_ = produto(QString::fromLatin1(kGuardado), "23",
                            {{QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 0}, {QStringLiteral("QtStockProduto"), 40}});
        // Its stock in the sale point's warehouse, for a company that keeps one.
        exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, 1, %2)").arg(guardado_).arg(texto(kStockGuardado)));
        // Average costs of one decimal: a quantity to three decimals costs exactly four, unrounded.
        exec(QStringLiteral("UPDATE Produto SET PMCProduto = IdProduto + 0.3"));
        for (const ProdutoCesto& p : kProdutos)
            refs_[coluna(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = '%1'").arg(QLatin1String(p.ref))).toInt()] = QString::fromLatin1(p.ref);
        mesaM1(mesas_);
        // Made after the fixture's signing keys: its signer takes them when created.
        fecho_ = std::make_unique<FechoConta>();
        estacao_ = posto(cn());
        ligaFecho(*fecho_, *estacao_, mesas_, cfg_, QStringLiteral("CF"));
        // The total key sells the amount the screen shows: the account's.
        fecho_->lerTotal = [this] { return ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total; };
        fecho_->imprime = [](const Cls2004Numeracao&, const QString&, const QString&, const QString&, const QString&, bool) { return true; };
        ASSERT_TRUE(fecho_->CarregaClientePosto());
    }

    void TearDown() override
    {
        config::configBase().TemArmazens = false;
        VendaDb::TearDown();
    }

    // Each product's stock, quantity sold and average cost, by id, and its stock and quantity
    // sold in the sale point's warehouse (none: nothing).
    struct Ficha {
        Currency stock, vendido, custo, armazem, vendidoArmazem;
        bool operator==(const Ficha&) const = default;
    };
    std::map<qint32, Ficha> fichas()
    {
        std::map<qint32, Ficha> f;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT P.IdProduto, P.QtStockProduto, P.AcQtVendProduto, P.PMCProduto, "
                                                          "COALESCE(A.QtStockProduto, 0) AS Armazem, COALESCE(A.AcQtVendProduto, 0) AS VendidoArmazem "
                                                          "FROM Produto AS P LEFT JOIN ArmProd AS A ON A.Idproduto = P.IdProduto AND A.IdArmazem = 1"));
             !rs.Eof(); rs.MoveNext())
            f[qint32(rs.Long("IdProduto"))] = {rs.Cur("QtStockProduto"), rs.Cur("AcQtVendProduto"), rs.Cur("PMCProduto"), rs.Cur("Armazem"),
                                               rs.Cur("VendidoArmazem")};
        return f;
    }
    qint32 idDe(const QString& ref) const
    {
        for (const auto& [id, r] : refs_)
            if (r == ref) return id;
        return 0;
    }

    // The movements naming documento, each "line ref: warehouse in out parent" and, but for a
    // menu's parts, its value, cost of sale, customer, date and operation; the line by its number
    // in the document. Each must name the document and one of its lines in both columns, and the
    // lines' own movements follow the lines' order (their ids are the stock card's order in a day).
    QStringList movimentos(qint32 documento, QString& falha)
    {
        std::map<qint64, qint64> numeroDe;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT IdLinhaDoc, NumLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1").arg(documento));
             !rs.Eof(); rs.MoveNext())
            numeroDe[rs.Long("IdLinhaDoc")] = rs.Long("NumLinhaDoc");
        const auto ref = [this](qint64 id) { return refs_.count(qint32(id)) ? refs_.at(qint32(id)) : QString::number(id); };
        QStringList m;
        qint64 linhaAntes = 0;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM Movimento WHERE IdDocQtMov = %1 OR IdDocValMov = %1 ORDER BY IdMov").arg(documento));
             !rs.Eof(); rs.MoveNext()) {
            if (rs.Long("IdProdPaiMov") == 0) {
                const qint64 numero = numeroDe[rs.Long("IdLinDocQtMov")];
                if (numero < linhaAntes) falha += QStringLiteral("o movimento da linha %1 depois do da linha %2; ").arg(numero).arg(linhaAntes);
                linhaAntes = numero;
            }
            if (rs.Long("IdDocQtMov") != documento || rs.Long("IdDocValMov") != documento || rs.Long("IdLinDocQtMov") != rs.Long("IdLinDocValMov")
                || !numeroDe.count(rs.Long("IdLinDocQtMov")))
                falha += QStringLiteral("um movimento com outro documento ou linha (%1/%2, %3/%4); ")
                             .arg(rs.Long("IdDocQtMov")).arg(rs.Long("IdDocValMov")).arg(rs.Long("IdLinDocQtMov")).arg(rs.Long("IdLinDocValMov"));
            m << QStringLiteral("%1 %2: arm %3 entra %4 sai %5 de %6")
                         .arg(numeroDe[rs.Long("IdLinDocQtMov")])
                         .arg(ref(rs.Long("IdProduto")))
                         .arg(rs.Long("IdArmazemMov"))
                         .arg(texto(rs.Cur("QtInMov")), texto(rs.Cur("QtOutMov")), ref(rs.Long("IdProdPaiMov")))
                     + (rs.Long("IdProdPaiMov") != 0 ? QString()
                                                      : QStringLiteral(" valor %1 custo %2 a %3 em %4 op %5")
                                                            .arg(texto(rs.Cur("ValOutMov")), texto(rs.Cur("CustoVendaMov")))
                                                            .arg(rs.Long("IdEntidade"))
                                                            .arg(rs.Text("DataMov"))
                                                            .arg(rs.Long("TipoOpMov")));
        }
        m.sort();
        return m;
    }
    // What the lines sold must move, in the same words: each line its product, out of the sale
    // point's warehouse, worth its line's net value, costing its quantity at the product's
    // average cost, on the document's customer and date, as a sale; a menu also each of its
    // parts, naming the menu.
    QStringList movimentosDe(qint32 documento, const std::vector<LinhaCesto>& linhas)
    {
        const db::Recordset d = cn().Query(QStringLiteral("SELECT IdEntidade, DataEmiDocumento FROM Documento WHERE IdDocumento = %1").arg(documento));
        std::map<qint64, Currency> valorDe;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT NumLinhaDoc, LiquidoLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1").arg(documento));
             !rs.Eof(); rs.MoveNext())
            valorDe[rs.Long("NumLinhaDoc")] = rs.Cur("LiquidoLinhaDoc");
        const std::map<qint32, Ficha> f = fichas();
        QStringList m;
        for (size_t k = 0; k < linhas.size(); ++k) {
            const Currency custo = f.at(idDe(linhas[k].ref)).custo * linhas[k].qt;
            m << QStringLiteral("%1 %2: arm 1 entra 0 sai %3 de 0 valor %4 custo %5 a %6 em %7 op 4")
                     .arg(k + 1)
                     .arg(linhas[k].ref, texto(linhas[k].qt), texto(valorDe[qint64(k + 1)]), texto(custo))
                     .arg(d.Long("IdEntidade"))
                     .arg(d.Text("DataEmiDocumento"));
            if (linhas[k].ref == QLatin1String(kComposto))
                for (const char* p : kPartes)
                    m << QStringLiteral("%1 %2: arm 1 entra 0 sai %3 de %4").arg(k + 1).arg(QString::fromLatin1(p), texto(linhas[k].qt), linhas[k].ref);
        }
        m.sort();
        return m;
    }

    // The lines entered on account conta at connection c, as the sale screen enters them; their
    // ids in ids. What failed, else empty.
    QString pedeCesto(db::Connection& c, const QString& conta, const std::vector<LinhaCesto>& linhas, std::vector<qint32>* ids = nullptr)
    {
        for (const LinhaCesto& l : linhas) {
            const ProdutoCesto& p = produtoDe(l.ref);
            const qint32 id = kvtest::pede(c, conta, p.ref, texto(l.qt).toLatin1().constData(), texto(precoDe(l)).toLatin1().constData(), p.taxa);
            if (id <= 0) return QStringLiteral("a conta recusou a linha de %1").arg(l.ref);
            if (ids) ids->push_back(id);
        }
        return {};
    }

    // What each product's stock loses by these lines: a menu its own and its parts'.
    std::map<qint32, Currency> sai(const std::vector<std::vector<LinhaCesto>>& vendas) const
    {
        std::map<qint32, Currency> s;
        for (const auto& linhas : vendas)
            for (const LinhaCesto& l : linhas) {
                s[idDe(l.ref)] += l.qt;
                if (l.ref == QLatin1String(kComposto))
                    for (const char* p : kPartes) s[idDe(QString::fromLatin1(p))] += l.qt;
            }
        return s;
    }

    // Each product's stock less what it sold and its sales more than before, in its warehouse
    // too where the company keeps them; every other product, and every other warehouse, as it was.
    QString confereFichas(const std::map<qint32, Ficha>& antes, const std::map<qint32, Currency>& vendido, bool armazens = false)
    {
        std::map<qint32, Ficha> esperado = antes;
        for (const auto& [produto, qt] : vendido) {
            esperado[produto].stock -= qt;
            esperado[produto].vendido += qt;
            if (armazens) {
                esperado[produto].armazem -= qt;
                esperado[produto].vendidoArmazem += qt;
            }
        }
        QString falha;
        const auto diz = [](const Ficha& f) {
            return QStringLiteral("stock %1 vendido %2 custo %3 no armazém %4 e %5")
                .arg(texto(f.stock), texto(f.vendido), texto(f.custo), texto(f.armazem), texto(f.vendidoArmazem));
        };
        for (const auto& [produto, f] : fichas())
            if (!(f == esperado[produto]))
                falha += QStringLiteral("%1: %2 onde %3; ").arg(refs_.count(produto) ? refs_.at(produto) : QString::number(produto), diz(f), diz(esperado[produto]));
        if (coluna(QStringLiteral("SELECT COUNT(*) FROM ArmProd WHERE IdArmazem <> 1")) != u"0") falha += QStringLiteral("outro armazém mexido; ");
        return falha;
    }

    // Each product's cost of sales counter, by id.
    std::map<qint32, Currency> custosVendas()
    {
        std::map<qint32, Currency> c;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT IdProduto, ValAcCVProduto FROM Produto")); !rs.Eof(); rs.MoveNext())
            c[qint32(rs.Long("IdProduto"))] = rs.Cur("ValAcCVProduto");
        return c;
    }
    // Each product's cost of sales moved since antes by exactly what the movements of the
    // documents carry, a menu's parts included: what is wrong, else empty.
    QString confereCustoVendas(const std::map<qint32, Currency>& antes, const QList<qint32>& documentos)
    {
        QStringList ids;
        for (qint32 d : documentos) ids << QString::number(d);
        std::map<qint32, Currency> esperado = antes;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT IdProduto, CustoVendaMov FROM Movimento WHERE IdDocQtMov IN (%1)").arg(ids.join(u',')));
             !rs.Eof(); rs.MoveNext())
            esperado[qint32(rs.Long("IdProduto"))] += rs.Cur("CustoVendaMov");
        QString falha;
        for (const auto& [produto, c] : custosVendas())
            if (c != esperado[produto])
                falha += QStringLiteral("custo das vendas de %1 %2 onde os movimentos dão %3; ")
                             .arg(refs_.count(produto) ? refs_.at(produto) : QString::number(produto), texto(c - antes.at(produto)),
                                  texto(esperado[produto] - antes.at(produto)));
        return falha;
    }
    // The stored document holds these lines in their order, worth its total, and its movements
    // are theirs. What is wrong, else empty.
    QString confereDocumento(qint32 id, const std::vector<LinhaCesto>& linhas)
    {
        QString falha;
        QStringList guardadas, pedidas;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc").arg(id)); !rs.Eof();
             rs.MoveNext())
            guardadas << QStringLiteral("%1 %2 x %3").arg(rs.Long("NumLinhaDoc")).arg(texto(rs.Cur("QuantLinhaDoc")), rs.Text("RefProduto"));
        for (size_t k = 0; k < linhas.size(); ++k) pedidas << QStringLiteral("%1 %2 x %3").arg(k + 1).arg(texto(linhas[k].qt), linhas[k].ref);
        if (guardadas != pedidas) falha += QStringLiteral("linhas [%1] onde [%2]; ").arg(guardadas.join(u','), pedidas.join(u','));
        const Currency doc = cn().Query(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(id)).Cur("TotDoc");
        const Currency somaLinhas =
            cn().Query(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) AS Soma FROM LinhaDocumento WHERE IdDocumento = %1").arg(id)).Cur("Soma");
        if (doc != somaLinhas) falha += QStringLiteral("total %1, linhas %2; ").arg(texto(doc), texto(somaLinhas));
        const QStringList feitos = movimentos(id, falha), esperados = movimentosDe(id, linhas);
        if (feitos != esperados) falha += QStringLiteral("movimentos [%1] onde [%2]; ").arg(feitos.join(u','), esperados.join(u','));
        return falha;
    }

    // Whether a sale's statements read the stock inside its unit (its lines posted after the
    // header), which a sale posting from the read made before the unit never does.
    static bool leuDentro(const QStringList& vistas)
    {
        return std::any_of(vistas.begin(), vistas.end(), [](const QString& s) { return s.contains(QLatin1String("FROM Documento AS D LEFT JOIN TipoDocumento")); });
    }

    bool fechaConta() { return fecho_->FecharConta(false, false, QString(), false, Currency(-1)); }

    // The basket alone on account M1, its lines taken off as the sale screen takes them: what
    // failed, else empty.
    QString poeCesto(const Cesto& c)
    {
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        std::vector<qint32> ids;
        if (QString f = pedeCesto(cn(), QStringLiteral("M1"), c.linhas, &ids); !f.isEmpty()) return f;
        for (size_t i : c.retiradas)
            if (OperacoesConta::EliminaLinha(cn(), ids[i]) != 1) return QStringLiteral("a linha %1 não saiu da conta").arg(i + 1);
        return {};
    }
    // Account M1 checked out with the total key at the basket's sale point and company
    // settings: whether it sold, and the statements it ran in vistas.
    bool fechaCesto(const Cesto& c, QStringList& vistas)
    {
        estacao_->posto.setStockNegativo(c.semControlo ? 1 : 0);
        config::configBase().TemArmazens = c.armazens;
        kvtest::dialogs().clear();
        db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
        const bool ok = fechaConta();
        vistas = db::FaultInjection::seen();
        db::FaultInjection::clear();
        config::configBase().TemArmazens = false;
        return ok;
    }

    // The guarded product's stock, and its stock in the sale point's warehouse.
    void stockGuardado(Currency produto, Currency armazem)
    {
        exec(QStringLiteral("UPDATE Produto SET QtStockProduto = %1 WHERE IdProduto = %2").arg(texto(produto)).arg(guardado_));
        exec(QStringLiteral("UPDATE ArmProd SET QtStockProduto = %1 WHERE Idproduto = %2 AND IdArmazem = 1").arg(texto(armazem)).arg(guardado_));
    }

    // The basket entered on account M1 and checked out with the total key, then held to what
    // it sold: its document's lines, each line's movements, every product's stock and quantity
    // sold, its number the next of the series and its total its lines' and the account's;
    // refused as a whole where the guarded product has not enough, nothing then written. What
    // fails, else empty.
    QString vendeEConfere(const Cesto& c, Caminhos& caminhos)
    {
        if (QString f = poeCesto(c); !f.isEmpty()) return f;
        const std::vector<LinhaCesto> vendidas = c.vendidas();
        const Currency total = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total;
        const std::map<qint32, Ficha> antes = fichas();
        const std::map<qint32, Currency> custosAntes = custosVendas();
        const QString movimentosAntes = coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento")), documentos = coluna(QStringLiteral("SELECT COUNT(*) FROM Documento"));
        const qint64 numero = numUltDoc(tipo_);
        const std::map<qint32, Currency> saem = sai({vendidas});
        // The guard holds the product's stock, or where the company keeps stock by warehouse the
        // sale point's warehouse's.
        const bool recusada = !c.semControlo && saem.count(guardado_)
                              && saem.at(guardado_) > (c.armazens ? antes.at(guardado_).armazem : antes.at(guardado_).stock);
        QStringList vistas;
        const bool ok = fechaCesto(c, vistas);
        const QString avisos = kvtest::dialogs().messages().join(u'|');
        QString falha;
        if (recusada) {
            if (ok) return QStringLiteral("vendida sem stock do produto guardado");
            if (!avisos.contains(QStringLiteral("não é suficiente"))) falha += QStringLiteral("recusada sem dizer porquê: ") + avisos + QStringLiteral("; ");
            if (fichas() != antes) falha += QStringLiteral("recusada, mexeu no stock; ");
            if (coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento")) != movimentosAntes || coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")) != documentos)
                falha += QStringLiteral("recusada, deixou movimentos ou documento; ");
            if (numUltDoc(tipo_) != numero) falha += QStringLiteral("recusada, gastou um número; ");
            if (coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")).toInt() != int(vendidas.size()))
                falha += QStringLiteral("recusada, a conta não ficou como estava; ");
            return falha;
        }
        if (!ok) return QStringLiteral("não vendeu: ") + avisos;
        if (!avisos.isEmpty()) falha += QStringLiteral("avisos: ") + avisos + QStringLiteral("; ");
        const qint32 id = fecho_->venda.mIdDocumento;
        falha += confereDocumento(id, vendidas);
        const Currency doc = cn().Query(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(id)).Cur("TotDoc");
        if (doc != total) falha += QStringLiteral("total %1 onde a conta mostrou %2; ").arg(texto(doc), texto(total));
        if (numUltDoc(tipo_) != numero + 1) falha += QStringLiteral("número %1 depois de %2; ").arg(numUltDoc(tipo_)).arg(numero);
        // Its movements and nothing else's.
        QString semFalha;
        if (coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento")).toInt() != movimentosAntes.toInt() + int(movimentos(id, semFalha).size()))
            falha += QStringLiteral("outros movimentos mudaram; ");
        falha += confereFichas(antes, saem, c.armazens);
        falha += confereCustoVendas(custosAntes, {id});
        if (coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")) != u"0") falha += QStringLiteral("a conta não ficou vazia; ");
        // The way it went: the movements with the lines exactly where the lines post from the
        // read made before the unit.
        if (engine() == db::Engine::PostgreSQL) {
            const bool depois = leuDentro(vistas);
            (depois ? caminhos.depois : caminhos.comLinhas) += 1;
            if (depois == c.comLeituraAntes())
                falha += depois ? QStringLiteral("leu o stock dentro da unidade; ") : QStringLiteral("lançou com a leitura de antes; ");
        }
        return falha;
    }

    // Another sale point on a connection of its own, selling account conta in type tipo; the
    // total its screen shows is its account's.
    struct OutroPosto {
        db::Connection cn;
        std::unique_ptr<kvtest::EstacaoVenda> estacao;
    };
    std::unique_ptr<OutroPosto> outroPosto(qint32 tipo, const QString& conta)
    {
        auto o = std::make_unique<OutroPosto>();
        EXPECT_TRUE(o->cn.Open(connectionString()));
        // Waiting on a row this sale point holds (in this one thread) fails its sale rather than
        // holding the test.
        EXPECT_GE(o->cn.Execute(QStringLiteral("SET lock_timeout = '20s'")), 0);
        kvtest::IdsVenda ids = ids_;
        ids.tipo = tipo;
        o->estacao = std::make_unique<kvtest::EstacaoVenda>(o->cn, ids, conta);
        o->estacao->fecho.lerTotal = [c = &o->cn, conta] { return ContaMesa::TotaisConta(*c, conta, 2).total; };
        return o;
    }

    clsMesas mesas_;
    clsVunkeCfg cfg_;
    std::unique_ptr<FechoConta> fecho_;
    std::unique_ptr<Posto> estacao_;
    qint32 guardado_ = 0;
    std::map<qint32, QString> refs_;
};

// Baskets made up from a seed (KRAVELO_CESTOS of them, from KRAVELO_CESTOS_SEMENTE, as for the
// payment screen's money baskets), each checked out and held to what it sold, its products' cost
// of sales to what its movements carry, purchases between the sales moving average costs to four
// decimals. On PostgreSQL both ways must be taken. The first basket that fails is printed with
// its seed, to be kept below.
TEST_P(CestosStockTest, CestosGeradosMovemOQueVendemLinhaALinha)
{
    const int n = kvtest::numeroCestos(300);
    const uint64_t semente = kvtest::sementeCestos();
    GeradorCestos gerador(semente);
    std::cout << "[          ] " << kvtest::engineName(engine()).toStdString() << ": " << n << " cestos da semente " << semente << std::endl;
    // Purchases between the sales, drawn apart (the baskets stay those of the seed).
    std::mt19937_64 compras(semente + 1);
    Caminhos caminhos;
    for (int i = 1; i <= n; ++i) {
        const Cesto c = gerador.proximo();
        // The guarded product's shelf filled again now and then, so that it sells and runs out.
        if (const Ficha g = fichas()[guardado_]; g.stock < Currency(10) || g.armazem < Currency(10)) stockGuardado(kStockGuardado, kStockGuardado);
        // Now and then a purchase elsewhere leaves a product an average cost of four decimals.
        QString compra;
        if (std::bernoulli_distribution(0.3)(compras)) {
            const ProdutoCesto& p = kProdutos[size_t(std::uniform_int_distribution<int>(0, int(std::size(kProdutos)) - 1)(compras))];
            const Currency pmc = Currency::fromRaw(std::uniform_int_distribution<int64_t>(1, 200000)(compras));
            exec(QStringLiteral("UPDATE Produto SET PMCProduto = %1 WHERE RefProduto = '%2'").arg(texto(pmc), QLatin1String(p.ref)));
            compra = QStringLiteral(" ; antes, o custo médio de %1 a %2").arg(QLatin1String(p.ref), texto(pmc));
        }
        const QString falha = vendeEConfere(c, caminhos);
        ASSERT_TRUE(falha.isEmpty()) << QStringLiteral("semente %1, cesto %2 de %3: %4\n  %5%6").arg(semente).arg(i).arg(n).arg(falha, c.diz(), compra).toStdString();
    }
    if (engine() != db::Engine::PostgreSQL) return;
    std::cout << "[          ] com as linhas " << caminhos.comLinhas << ", depois do cabeçalho " << caminhos.depois << std::endl;
    EXPECT_GT(caminhos.comLinhas, 0);
    EXPECT_GT(caminhos.depois, 0);
}

// Baskets kept as fixed cases: the shapes the rule is about, and any basket the generator found
// failing.
TEST_P(CestosStockTest, CestosFixos)
{
    const auto l = [](const char* ref, const char* qt, const char* preco = "0") { return LinhaCesto{QString::fromLatin1(ref), eur(qt), eur(preco)}; };
    struct Caso {
        const char* nome;
        Cesto cesto;
        const char* guardado = "40"; // the guarded product's stock, and in the warehouse
        const char* armazem = "40";
    };
    const Caso casos[] = {
        {"simples, com as linhas", {{l("CAF", "2"), l("VIN", "1"), l("QJ", "0.345")}, {}}},
        {"o mesmo produto em duas linhas", {{l("CAF", "2"), l("VIN", "1"), l("CAF", "3")}, {}}},
        {"o menu e uma das suas partes", {{l("MENU", "2"), l("CRO", "1")}, {}}},
        {"guardado, com stock", {{l("GUA", "39"), l("VIN", "1")}, {}}},
        {"guardado, sem stock por uma unidade", {{l("GUA", "20"), l("CAF", "1"), l("GUA", "21")}, {}}},
        {"guardado, o posto vende abaixo de nada", {{l("GUA", "45"), l("CAF", "1")}, {}, true}},
        {"stock por armazém", {{l("CAF", "2"), l("GUA", "3"), l("MENU", "1")}, {}, false, true}},
        {"stock por armazém, o guardado com stock no armazém e não no produto", {{l("GUA", "20"), l("CAF", "1")}, {}, false, true}, "5", "40"},
        {"stock por armazém, o guardado sem stock no armazém e com ele no produto", {{l("GUA", "20"), l("CAF", "1")}, {}, false, true}, "40", "19"},
        {"uma linha retirada antes do total", {{l("CAF", "1"), l("GUA", "500"), l("QJ", "1.5")}, {1}}},
        {"mais do que a prateleira tem, a um cêntimo", {{l("VIN", "8000", "0.01"), l("QJ", "999.999", "0.01")}, {}}},
        {"perto do limite da fatura simplificada", {{l("VIN", "4"), l("VIN", "4"), l("CAF", "0.25")}, {}}},
        // The generator's first basket whose menu's parts cost their sale at the menu's average cost.
        {"semente 20270103, cesto 6", {{l("CAF", "1.25"), l("CAF", "6"), l("MENU", "2.25"), l("GUA", "3"), l("VIN", "3")}, {}, true}},
        // The generator's first basket whose lines' movements came in the products' order, not the lines'.
        {"semente 20270103, cesto 10", {{l("QJ", "0.104"), l("CRO", "5")}, {}}},
    };
    Caminhos caminhos;
    for (const Caso& k : casos) {
        stockGuardado(eur(k.guardado), eur(k.armazem));
        const QString falha = vendeEConfere(k.cesto, caminhos);
        EXPECT_TRUE(falha.isEmpty()) << k.nome << ": " << falha.toStdString() << "\n  " << k.cesto.diz().toStdString();
    }
}

// A type that moves value but no quantity (an invoice of goods a delivery note took out) counts
// each line's cost of sale on its product whichever way its lines post, with the lines or after
// the header: its quantity at the average cost, held as money; no stock or quantity sold moves,
// and its movements carry neither quantity nor cost. Fixed baskets, then generated ones (a menu's
// parts post by the composite's own rule and stay out); on PostgreSQL both ways are taken.
TEST_P(CestosStockTest, TipoSoDeValorContaOCustoDasVendasEmCadaCaminho)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET ActQuantDoc = 0 WHERE IdTipoDoc = %1").arg(tipo_));
    const auto vende = [&](const Cesto& c, Caminhos& caminhos) -> QString {
        if (QString f = poeCesto(c); !f.isEmpty()) return f;
        const std::map<qint32, Ficha> antes = fichas();
        std::map<qint32, Currency> custos = custosVendas();
        for (const LinhaCesto& l : c.vendidas()) custos[idDe(l.ref)] += antes.at(idDe(l.ref)).custo * l.qt;
        QStringList vistas;
        const bool ok = fechaCesto(c, vistas);
        if (!ok) return QStringLiteral("não vendeu: ") + kvtest::dialogs().messages().join(u'|');
        const qint32 id = fecho_->venda.mIdDocumento;
        QString falha;
        if (fichas() != antes) falha += QStringLiteral("mexeu no stock ou no custo médio; ");
        if (custosVendas() != custos) {
            for (const auto& [produto, v] : custosVendas())
                if (v != custos[produto]) falha += QStringLiteral("custo das vendas de %1 %2 onde %3; ").arg(refs_[produto], texto(v), texto(custos[produto]));
        }
        const QString movimentos = coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocValMov = %1 AND QtOutMov = 0 AND CustoVendaMov = 0 "
                                                         "AND IdDocQtMov = 0 AND IdLinDocValMov > 0").arg(id));
        if (movimentos.toInt() != int(c.vendidas().size()) || coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = %1").arg(id)) != u"0")
            falha += QStringLiteral("%1 movimentos só de valor, sem custo, para %2 linhas; ").arg(movimentos).arg(c.vendidas().size());
        if (engine() == db::Engine::PostgreSQL) (leuDentro(vistas) ? caminhos.depois : caminhos.comLinhas) += 1;
        return falha;
    };
    const auto l = [](const char* ref, const char* qt) { return LinhaCesto{QString::fromLatin1(ref), eur(qt), {}}; };
    const std::pair<const char*, Cesto> fixos[] = {
        {"com as linhas", {{l("CAF", "2"), l("QJ", "0.345")}, {}}},
        {"depois do cabeçalho (o mesmo produto em duas linhas)", {{l("CAF", "2"), l("VIN", "1"), l("CAF", "3")}, {}}},
        // The generator's first basket whose cost of sales the lines' own path left out.
        {"semente 20270103, cesto 1", {{l("CAF", "5.75"), l("VIN", "6")}, {}}},
    };
    Caminhos caminhos;
    for (const auto& [nome, c] : fixos) {
        const QString falha = vende(c, caminhos);
        EXPECT_TRUE(falha.isEmpty()) << nome << ": " << falha.toStdString();
    }
    const int n = kvtest::numeroCestos(60);
    const uint64_t semente = kvtest::sementeCestos();
    GeradorCestos gerador(semente);
    for (int i = 1; i <= n; ++i) {
        const Cesto c = gerador.proximo();
        const std::vector<LinhaCesto> v = c.vendidas();
        if (std::any_of(v.begin(), v.end(), [](const LinhaCesto& x) { return x.ref == QLatin1String(kComposto); })) continue;
        const QString falha = vende(c, caminhos);
        ASSERT_TRUE(falha.isEmpty()) << QStringLiteral("semente %1, cesto %2 de %3: %4\n  %5").arg(semente).arg(i).arg(n).arg(falha, c.diz()).toStdString();
    }
    if (engine() != db::Engine::PostgreSQL) return;
    EXPECT_GT(caminhos.comLinhas, 0);
    EXPECT_GT(caminhos.depois, 0);
}

namespace {
std::vector<LinhaCesto> linhas(std::initializer_list<std::pair<const char*, const char*>> l)
{
    std::vector<LinhaCesto> v;
    for (const auto& [ref, qt] : l) v.push_back({QString::fromLatin1(ref), eur(qt), {}});
    return v;
}
qsizetype primeira(const QStringList& vistas, const char* texto)
{
    for (qsizetype i = 0; i < vistas.size(); ++i)
        if (vistas[i].contains(QLatin1String(texto))) return i;
    return -1;
}
} // namespace

// A product's average cost changes between the sale's reads before its unit and the unit (a
// purchase posted elsewhere meanwhile), from none (a product never bought) or from another:
// the movement costs the sale at the cost the product's own cost of sales is counted at, the
// one the product holds when the sale posts, never the one read before.
TEST_P(CestosStockTest, OCustoMudadoAntesDaUnidadeCustaAVendaComoOProduto)
{
    // The last one's cost falls on a half of the fourth decimal: held as money, to the even one,
    // as a sale posted after its header holds it (the product's counter rounds it its own way).
    const struct {
        const char* nome;
        const char* antes;
        const char* depois;
        const char* qt;
        bool empate = false;
    } casos[] = {{"sem custo médio lido", "0", "4.3", "2"}, {"outro custo médio lido", "1.3", "7.7", "2"},
                 {"um custo a meio da quarta casa", "1.3", "1.2345", "0.5", true}};
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    const qint32 caf = idDe(QStringLiteral("CAF"));
    const auto custoVendas = [&] {
        return cn().Query(QStringLiteral("SELECT ValAcCVProduto FROM Produto WHERE IdProduto = %1").arg(caf)).Cur("ValAcCVProduto");
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE Produto SET PMCProduto = %1 WHERE IdProduto = %2").arg(QLatin1String(c.antes)).arg(caf));
        const std::vector<LinhaCesto> deste = linhas({{"CAF", c.qt}, {"VIN", "1"}});
        ASSERT_EQ(pedeCesto(cn(), QStringLiteral("M1"), deste), QString());
        const Currency antes = custoVendas();
        bool mudou = false;
        db::FaultInjection::runMatching(QStringLiteral("^BEGIN"), [&] {
            mudou = outra.Execute(QStringLiteral("UPDATE Produto SET PMCProduto = %1 WHERE IdProduto = %2").arg(QLatin1String(c.depois)).arg(caf)) == 1;
        }, &cn());
        ASSERT_TRUE(fechaConta()) << kvtest::dialogs().messages().join(u'|').toStdString();
        db::FaultInjection::clear();
        ASSERT_TRUE(mudou) << outra.lastError().toStdString();
        const Currency custo = Currency::fromText(QString::fromLatin1(c.depois)) * Currency::fromText(QString::fromLatin1(c.qt));
        if (!c.empate) {
            EXPECT_EQ(texto(custoVendas() - antes).toStdString(), texto(custo).toStdString());
        }
        const qint32 doc = fecho_->venda.mIdDocumento;
        const Currency movimento = cn().Query(QStringLiteral("SELECT CustoVendaMov FROM Movimento WHERE IdDocQtMov = %1 AND IdProduto = %2").arg(doc).arg(caf))
                                       .Cur("CustoVendaMov");
        EXPECT_EQ(texto(movimento).toStdString(), texto(custo).toStdString());
        EXPECT_EQ(confereDocumento(doc, deste).toStdString(), "");
    }
}

// A purchase on another sale point moves a product's average cost while this sale's unit is
// under way, after its cost was read and before the product's row is written, on each way a
// sale posts: the sale's movement and the product's cost of sales take the one cost it read;
// annulled, the sale gives the counter back exactly what it took.
TEST_P(CestosStockTest, UmaCompraDuranteAVendaNaoSeparaOCustoDasVendasDosMovimentos)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite writes one unit at a time: nothing commits inside a sale's";
    const struct {
        const char* nome;
        std::vector<LinhaCesto> linhas;
        bool armazens;
    } casos[] = {
        {"com as linhas", linhas({{"CAF", "0.5"}, {"VIN", "1"}}), false},
        {"depois do cabeçalho, com o guardado", linhas({{"GUA", "1"}, {"CAF", "0.5"}}), false},
        {"stock por armazém", linhas({{"CAF", "0.5"}, {"VIN", "1"}}), true},
    };
    db::Connection outra, olha;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    ASSERT_TRUE(olha.Open(connectionString())) << olha.lastError().toStdString();
    const qlonglong pid = outra.Query(QStringLiteral("SELECT pg_backend_pid() AS p")).Long("p");
    const qint32 caf = idDe(QStringLiteral("CAF"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE Produto SET PMCProduto = 0.3 WHERE IdProduto = %1").arg(caf));
        stockGuardado(kStockGuardado, kStockGuardado);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        ASSERT_EQ(pedeCesto(cn(), QStringLiteral("M1"), c.linhas), QString());
        const std::map<qint32, Currency> antes = custosVendas();
        std::atomic<bool> acabou{false}, comprou{false};
        std::thread compra;
        const auto espera = qScopeGuard([&] {
            if (compra.joinable()) compra.join();
        });
        config::configBase().TemArmazens = c.armazens;
        db::FaultInjection::runMatching(QStringLiteral("UPDATE Produto"), [&] {
            compra = std::thread([&] {
                comprou = outra.Execute(QStringLiteral("UPDATE Produto SET PMCProduto = 0.3867 WHERE IdProduto = %1").arg(caf)) == 1;
                acabou = true;
            });
            // Until it is done, or waits for a row this sale holds.
            for (int k = 0; k < 12000 && !acabou; ++k) {
                if (olha.Query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_locks WHERE pid = ? AND NOT granted"), {pid}).Long("n") > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }, &cn());
        const bool ok = fechaConta();
        db::FaultInjection::clear();
        config::configBase().TemArmazens = false;
        if (compra.joinable()) compra.join();
        ASSERT_TRUE(ok) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_TRUE(comprou) << outra.lastError().toStdString();
        const qint32 doc = fecho_->venda.mIdDocumento;
        EXPECT_EQ(confereCustoVendas(antes, {doc}).toStdString(), "");
        // The cost the sale read, before the purchase.
        EXPECT_EQ(texto(cn().Query(QStringLiteral("SELECT CustoVendaMov FROM Movimento WHERE IdDocQtMov = %1 AND IdProduto = %2").arg(doc).arg(caf))
                            .Cur("CustoVendaMov"))
                      .toStdString(),
                  "0.15");
        anulaVenda(doc, QStringLiteral("ERRO DE CAIXA"));
        if (HasFatalFailure()) return;
        for (const auto& [produto, custo] : custosVendas()) EXPECT_EQ(texto(custo).toStdString(), texto(antes.at(produto)).toStdString()) << refs_[produto].toStdString();
    }
}

// Another sale point's whole sale commits between this one's lines' round trip (its movements
// worked out from the read made before the unit, sent with its lines, its number taken) and its
// last writes: the products' counters change by relative updates, so each product's stock is
// what both sold, and each document moves its own lines. The other sells in a series of its own:
// in this one's it would wait for the number this sale holds to its commit.
TEST_P(CestosStockTest, OutroPostoQueVendeEntreAIdaDasLinhasEOCommitDeixaOStockCerto)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the movements go with the lines on PostgreSQL only";
    const qint32 serieB = tipoSaft(19, QStringLiteral("AAJFJ4VH"),
                                   {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("B")},
                                    {QStringLiteral("StSerieTipoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1},
                                    {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1},
                                    {QStringLiteral("ActExiDoc"), 1}, {QStringLiteral("TipoCCDoc"), 3}, {QStringLiteral("FazMovTesDoc"), 1},
                                    {QStringLiteral("NDigNumDoc"), 6}});
    validaSerie(serieB);
    const auto outro = outroPosto(serieB, QStringLiteral("M2"));
    const std::vector<LinhaCesto> deste = linhas({{"CAF", "2"}, {"VIN", "1"}, {"QJ", "0.345"}}),
                                  doOutro = linhas({{"CAF", "3"}, {"VIN", "2"}, {"QJ", "1.5"}});
    ASSERT_EQ(pedeCesto(cn(), QStringLiteral("M1"), deste), QString());
    ASSERT_EQ(pedeCesto(outro->cn, QStringLiteral("M2"), doOutro), QString());
    const auto antes = fichas();
    bool vendeu = false;
    // The products' update goes with the signature's, the round trip after the lines'.
    db::FaultInjection::runMatching(QStringLiteral("UPDATE Produto"), [&] { vendeu = outro->estacao->vende(); }, &cn());
    ASSERT_TRUE(fechaConta()) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QStringList vistas = db::FaultInjection::seen();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_TRUE(vendeu) << kvtest::dialogs().messages().join(u'|').toStdString();
    const std::string todas = vistas.join(u'\n').toStdString();
    EXPECT_FALSE(leuDentro(vistas)) << todas;
    EXPECT_GE(primeira(vistas, "INSERT INTO Movimento"), 0) << todas;
    EXPECT_LT(primeira(vistas, "INSERT INTO Movimento"), primeira(vistas, "CAST(NumUltDoc")) << todas;
    EXPECT_EQ(primeira(vistas, "UPDATE Produto"), vistas.size() - 1) << todas;
    EXPECT_EQ(confereDocumento(fecho_->venda.mIdDocumento, deste), QString());
    EXPECT_EQ(confereDocumento(outro->estacao->fecho.venda.mIdDocumento, doOutro), QString());
    EXPECT_EQ(confereFichas(antes, sai({deste, doOutro})), QString());
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(numUltDoc(serieB), 1);
}

// Two sale points of one series both read their stock before their units, then write in turn:
// one whose lines post from that read (its movements with its lines), one with a product under
// a stock guard (posting after its header), in each order. Each document moves its own lines,
// each product's stock is what both sold, and the series holds both numbers in the order they
// committed, without a gap, each signature chained to the one before.
TEST_P(CestosStockTest, DoisPostosQueLeramAntesGravamUmDepoisDoOutroEmCadaOrdem)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the movements go with the lines on PostgreSQL only";
    const auto outro = outroPosto(tipo_, QStringLiteral("M2"));
    const std::vector<LinhaCesto> novo = linhas({{"CAF", "2"}, {"VIN", "1"}}), guardado = linhas({{"GUA", "3"}, {"CAF", "1"}, {"QJ", "0.25"}});
    // One whole sale, its statements from the next one on kept.
    const auto conta = [](db::Connection& c, const std::function<bool()>& venda, QStringList& vistas) {
        db::FaultInjection::failNth(1 << 30, &c);
        const bool ok = venda();
        vistas = db::FaultInjection::seen();
        db::FaultInjection::clear();
        return ok;
    };
    const std::function<bool()> vendeNovo = [&] { return fechaConta(); }, vendeGuardado = [&] { return outro->estacao->vende(); };
    for (const bool novoPrimeiro : {false, true}) {
        SCOPED_TRACE(novoPrimeiro ? "o guardado leu, o novo vende, o guardado grava" : "o novo leu, o guardado vende, o novo grava");
        ASSERT_EQ(pedeCesto(cn(), QStringLiteral("M1"), novo), QString());
        ASSERT_EQ(pedeCesto(outro->cn, QStringLiteral("M2"), guardado), QString());
        const auto antes = fichas();
        const qint64 numero = numUltDoc(tipo_);
        bool okNovo = false, okGuardado = false;
        QStringList vistasNovo, vistasGuardado;
        // The one that waits has read before its unit; the other sells whole; then the first
        // writes, its statements from then on kept.
        db::Connection& espera = novoPrimeiro ? outro->cn : cn();
        db::FaultInjection::runMatching(QStringLiteral("^BEGIN"), [&] {
            if (novoPrimeiro) okNovo = conta(cn(), vendeNovo, vistasNovo);
            else okGuardado = conta(outro->cn, vendeGuardado, vistasGuardado);
            db::FaultInjection::failNth(1 << 30, &espera);
        }, &espera);
        if (novoPrimeiro) okGuardado = vendeGuardado();
        else okNovo = vendeNovo();
        (novoPrimeiro ? vistasGuardado : vistasNovo) = db::FaultInjection::seen();
        db::FaultInjection::clear();
        ASSERT_TRUE(okNovo && okGuardado) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_FALSE(leuDentro(vistasNovo)) << vistasNovo.join(u'\n').toStdString();
        EXPECT_GE(primeira(vistasNovo, "INSERT INTO Movimento"), 0) << vistasNovo.join(u'\n').toStdString();
        EXPECT_TRUE(leuDentro(vistasGuardado)) << vistasGuardado.join(u'\n').toStdString();
        const qint32 idNovo = fecho_->venda.mIdDocumento, idGuardado = outro->estacao->fecho.venda.mIdDocumento;
        EXPECT_EQ(confereDocumento(idNovo, novo), QString());
        EXPECT_EQ(confereDocumento(idGuardado, guardado), QString());
        EXPECT_EQ(confereFichas(antes, sai({novo, guardado})), QString());
        EXPECT_EQ(numUltDoc(tipo_), numero + 2);
        const auto numeroDe = [&](qint32 id) { return coluna(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(id)).toLongLong(); };
        EXPECT_EQ(numeroDe(novoPrimeiro ? idNovo : idGuardado), numero + 1);
        EXPECT_EQ(numeroDe(novoPrimeiro ? idGuardado : idNovo), numero + 2);
        for (const qint32 id : {idNovo, idGuardado}) {
            QString erro;
            EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id),
                                                   coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(id)), &erro))
                << id << ": " << erro.toStdString();
        }
    }
}

KV_ON_BOTH_ENGINES(CestosStockTest);

} // namespace cestosstock
