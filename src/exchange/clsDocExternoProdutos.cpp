#include "exchange/clsDocExterno.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"
#include "posting/cls06Regra.h"
#include "users/cls2004UserFact.h"

#include <cmath>

// Products from the outside system: the articles it announces become products, and its
// corrections change them. Each article runs in its own transaction; a rule that refuses the
// product rolls it back and a second, short transaction records the refusal on the row.

using db::valorTexto;
using db::valorTextoMax;

namespace {

QString descricaoArt(const std::exception& e) { return QString::fromUtf8(e.what()); }
QString textoArt(const db::Recordset& rs, const char* coluna) { return rs.Text(QLatin1String(coluna)).trimmed(); }
qint64 inteiroArt(const QString& t) { return std::llround(DV2004RotinasBase::TextoParaMoeda(t).toDouble()); }

// The first column of the first row as a whole number (0 without a row); a failure throws.
qint64 numeroDe(db::Connection& cn, const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = cn.Query(sql, params);
    return rs.isEmpty() ? 0 : inteiroArt(rs.Text(0).trimmed());
}

// What the outside system's inventory kind (0 to 7) gives the product.
struct Inventario {
    int tipoIntB, tipoInv, saft, inventario, st1;
};
const Inventario kInventario[8] = {
    {3, 0, 0, 1, 0}, {0, 1, 0, 1, 0}, {6, 2, 0, 1, 0}, {7, 3, 0, 1, 0},
    {7, 4, 0, 1, 0}, {4, 5, 1, 0, 0}, {7, 6, 0, 1, 0}, {1, 1, 0, 1, 1},
};

// A correction counts kind 6 differently from an integration.
Inventario inventario(qint64 tipo, bool correccao)
{
    Inventario i = kInventario[tipo];
    if (correccao && tipo == 6) i.tipoIntB = 5;
    return i;
}

} // namespace

db::Recordset clsDocExterno::LerArtigos(const QString& nome, const QString& estados, const QDate& doDia, const QDate& aoDia, int limite)
{
    db::Connection& cn = *adoCn_;
    const QString dia = cn.motor().Substr(cn.motor().TextoDataHoraT(QStringLiteral("A.DataHoraLancamento")), QStringLiteral("1"), QStringLiteral("10"));
    return cn.Query(QStringLiteral("SELECT A.* FROM ") + tabela(nome) + QStringLiteral(" AS A WHERE ") + dia + QStringLiteral(" BETWEEN ? AND ? AND ")
                        + cn.motor().IsNull(QStringLiteral("A.Estado"), QStringLiteral("0")) + QStringLiteral(" IN (") + estados + u')'
                        + (limite > 0 ? cn.motor().Limit(limite) : QString()),
                    {db::valorData(doDia), db::valorData(aoDia)});
}

void clsDocExterno::marcaArtigo(const QString& nome, const QString& codigo, int estado, const QString& notas)
{
    if (notas.isNull()) {
        adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = ? WHERE Artigo = ?"), {estado, valorTexto(codigo)});
        return;
    }
    adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = ?, NotasImp = ? WHERE Artigo = ?"),
                 {estado, valorTexto(notas), valorTexto(codigo)});
}

// --- integration ------------------------------------------------------------------------------

long clsDocExterno::IntegrarArtigos(const db::Recordset& rs)
{
    const QString artigos = QStringLiteral("IntegraArtigos");
    const QString codigo = textoArt(rs, "Artigo");
    const QString user = users::userFact().CODIGO;
    ExtraMensagem.clear();
    db::Connection& cn = *adoCn_;
    try {
        auto t = std::make_unique<db::Transaccao>(cn);
        if (!t->ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        // The article's row is taken first: another sale point integrating it at the same
        // time waits here, and then finds it done instead of making a second product.
        if (cn.Exec(QStringLiteral("UPDATE ") + tabela(artigos) + QStringLiteral(" SET Estado = Estado WHERE Artigo = ? AND ")
                        + cn.motor().IsNull(QStringLiteral("Estado"), QStringLiteral("0")) + QStringLiteral(" <> 1"),
                    {valorTexto(codigo)})
            == 0) {
            ExtraMensagem = u'[' + codigo + QStringLiteral("] - Importado com sucesso");
            return 1;
        }
        const qint64 tipo = inteiroArt(textoArt(rs, "TipoInventario"));
        const double preco = DV2004RotinasBase::TextoParaMoeda(textoArt(rs, "PrecoVenda")).toDouble();
        const QString obs = textoArt(rs, "Observacao"), desc = textoArt(rs, "Descricao"), unidade = textoArt(rs, "Unidade");
        QString unidMedida = textoArt(rs, "UnidadeMedida");
        qint64 medidas = inteiroArt(textoArt(rs, "Medidas"));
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
        const qint64 fam = numeroDe(cn, QStringLiteral("SELECT IdFamilia FROM Familia WHERE IdFamilia = ?"), {inteiroArt(textoArt(rs, "IdFamilia"))});
        const qint64 classe =
            numeroDe(cn, QStringLiteral("SELECT IdTipoProduto FROM TipoProduto WHERE IdTipoProduto = ?"), {inteiroArt(textoArt(rs, "IdTipoProduto"))});
        long resultado = 0;
        if (existe >= 1) {
            ExtraMensagem = u'[' + codigo + QStringLiteral("] - Produto já existe não pode ser integrado");
            marcaArtigo(artigos, codigo, 3);
        } else if (fam < 1 || classe < 1 || tipo < 0 || tipo > 7) {
            ExtraMensagem = u'[' + codigo + QStringLiteral("] - Informação inválida (Familia ou Classe = 0) ou ()");
            marcaArtigo(artigos, codigo, 2);
        } else {
            const Inventario inv = inventario(tipo, false);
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
            const qint64 id = numeroDe(cn, QStringLiteral("SELECT MAX(IdProduto) FROM Produto WHERE RefProduto = ?"), {valorTextoMax(codigo, mTamRefProduto)});
            if (id < 1) {
                marcaArtigo(artigos, codigo, 4);
                ExtraMensagem = u'[' + codigo + QStringLiteral("] - Não foi possível obter o ID do produto");
            } else {
                cn.Exec(QStringLiteral("INSERT INTO U_Produto (Idproduto, TipoIntB) VALUES (?, ?)"), {id, inv.tipoIntB});
                mRegras->PrepararValidacao();
                resultado = 1;
                if (mRegras->Activa) resultado = mRegras->ValidarRegras(1, qint32(id), codigo, user) ? 1 : 0;
                if (resultado == 1) {
                    marcaArtigo(artigos, codigo, 1);
                    ExtraMensagem = u'[' + codigo + QStringLiteral("] - Importado com sucesso");
                } else {
                    // The product and its row go; the refusal is recorded on its own.
                    t.reset();
                    t = std::make_unique<db::Transaccao>(cn);
                    if (!t->ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
                    const int n = mRegras->LastRegra();
                    ExtraMensagem = u'[' + codigo + QStringLiteral("] - Falhou a regra Nº ") + QString::number(n);
                    marcaArtigo(artigos, codigo, 5, QStringLiteral("Regra Nº ") + QString::number(n));
                }
            }
        }
        if (!t->Commit()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        return resultado;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:") + descricaoArt(ex);
        return -1;
    }
}

long clsDocExterno::ImportarProdutos(const QDate& doDia, const QDate& aoDia)
{
    try {
        const db::Recordset rs = LerArtigos(QStringLiteral("IntegraArtigos"), QStringLiteral("0, 2, 3, 4, 5"), doDia, aoDia, 0);
        if (rs.isEmpty()) return 0;
        long r = rs.RecordCount();
        qint16 n = 0;
        for (db::Recordset a = rs; !a.Eof() && r != -1; a.MoveNext()) {
            r = IntegrarArtigos(a);
            if (r == 0) {
                if (n == 32767) throw db::DbError(6, QStringLiteral("Overflow"));
                ++n;
            }
        }
        return r < 0 ? r : n;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("ERRO INT. ARTIGOS:") + descricaoArt(ex);
        return 0;
    }
}

bool clsDocExterno::ImportarSEQProdutos(const QDate& doDia, const QDate& aoDia, bool& bErro)
{
    bErro = false;
    try {
        const db::Recordset rs = LerArtigos(QStringLiteral("IntegraArtigos"), QStringLiteral("0"), doDia, aoDia, 1);
        if (rs.isEmpty()) {
            Mensagem = QStringLiteral("Não existem mais produtos para importar");
            if (OnImportProd) OnImportProd(Mensagem);
            return false;
        }
        bErro = IntegrarArtigos(rs) <= 0;
        if (OnImportProd) OnImportProd(ExtraMensagem);
        return true;
    } catch (const std::exception& ex) {
        bErro = true;
        Mensagem = QStringLiteral("ERRO GRAVE IMPORTAÇÃO ARTIGOS:") + descricaoArt(ex);
        return false;
    }
}

// --- corrections ------------------------------------------------------------------------------

long clsDocExterno::CorrigirArtigos(const db::Recordset& rs)
{
    const QString correccoes = QStringLiteral("CorrigeIntegracaoArtigos");
    const QString codigo = textoArt(rs, "Artigo");
    const QString user = users::userFact().CODIGO;
    db::Connection& cn = *adoCn_;
    try {
        auto t = std::make_unique<db::Transaccao>(cn);
        if (!t->ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        const qint64 tipo = inteiroArt(textoArt(rs, "TipoInventario"));
        const QString obs = textoArt(rs, "Observacao"), desc = textoArt(rs, "Descricao"), unidade = textoArt(rs, "Unidade");
        const qint64 id = numeroDe(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = ?"), {valorTexto(codigo)});
        long resultado = 0;
        if (id <= 0) {
            marcaArtigo(correccoes, codigo, 6);
        } else if (tipo < 0 || tipo > 7) {
            marcaArtigo(correccoes, codigo, 2);
        } else {
            const Inventario inv = inventario(tipo, true);
            cn.Exec(QStringLiteral("UPDATE Produto SET UnidProduto = ?, TipoInvProduto = ?, SaftProduto = ?, DescUsrProduto = ?, ObsProduto = ?, "
                                   "InventarioProduto = ?, St1Produto = ?, ControloData = %1, ControloUser = ? WHERE IdProduto = ?")
                        .arg(cn.motor().DataServidorTexto()),
                    {valorTexto(unidade), inv.tipoInv, inv.saft, valorTextoMax(desc, 50), valorTextoMax(obs, 250), inv.inventario, inv.st1,
                     valorTexto(user), id});
            cn.Exec(QStringLiteral("UPDATE U_Produto SET TipoIntB = ? WHERE IdProduto = ?"), {inv.tipoIntB, id});
            mRegras->PrepararValidacao();
            resultado = 1;
            if (mRegras->Activa) resultado = mRegras->ValidarRegras(2, qint32(id), codigo, user) ? 1 : 0;
            if (resultado == 1) {
                marcaArtigo(correccoes, codigo, 1);
            } else {
                t.reset();
                t = std::make_unique<db::Transaccao>(cn);
                if (!t->ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
                marcaArtigo(correccoes, codigo, 5, QStringLiteral("Regra Nº ") + QString::number(mRegras->LastRegra()));
            }
        }
        if (!t->Commit()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        return resultado;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("ERRO TSQL INT. O ARTIGO [") + codigo + QStringLiteral("]:") + descricaoArt(ex);
        return -1;
    }
}

long clsDocExterno::ActualizarProdutos(const QDate& doDia, const QDate& aoDia)
{
    bool comecou = false;
    try {
        const db::Recordset rs = LerArtigos(QStringLiteral("CorrigeIntegracaoArtigos"), QStringLiteral("0, 2, 3, 4, 5, 6"), doDia, aoDia, 0);
        if (rs.isEmpty()) return 0;
        long r = rs.RecordCount();
        comecou = true;
        if (OnCorrigeInicio) OnCorrigeInicio(r);
        qint16 n = 0;
        for (db::Recordset a = rs; !a.Eof() && r != -1; a.MoveNext()) {
            if (OnCorrigeLinha) OnCorrigeLinha();
            r = CorrigirArtigos(a);
            if (r == 0) {
                if (n == 32767) throw db::DbError(6, QStringLiteral("Overflow"));
                ++n;
            }
        }
        if (OnCorrigeFim) OnCorrigeFim();
        return r < 0 ? r : n;
    } catch (const std::exception& ex) {
        if (comecou && OnCorrigeFim) OnCorrigeFim();
        Mensagem = QStringLiteral("ERRO ACT. ARTIGOS:") + descricaoArt(ex);
        return 0;
    }
}
