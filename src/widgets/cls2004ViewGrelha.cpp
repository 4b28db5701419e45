#include "widgets/cls2004ViewGrelha.h"

#include "base/RotinasDialogos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"

#include <QComboBox>
#include <QPageSize>
#include <cmath>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace widgets {

namespace {

struct VistaCondicao {
    bool activa = false;
    QString expressao;
    int tipo = 0;
    QString valor1, valor2;
    int juncao = 0;
    int tipoDados = 0;
};

// The column's SQL expression: alias.field, an expression in parentheses, or the field.
QString vistaExpressao(const ColunaVista& c)
{
    const QString o = c.OrigemSQL.trimmed();
    if (o.isEmpty()) return c.CampoDados.trimmed();
    if (o.startsWith(u'(')) return o;
    return (o + u'.' + c.CampoDados).trimmed();
}

// "(" n CR kind CR value CR value CR join ")"; false without a filter; false with the dialog
// when the text is malformed.
bool vistaLeFiltro(const QString& t, int& numero, int& tipo, QString& v1, QString& v2, int& juncao)
{
    if (t.trimmed().isEmpty() || t.front() != u'(') return false;
    const qsizetype a = t.indexOf(u'\r', 1);
    const qsizetype b = a < 0 ? -1 : t.indexOf(u'\r', a + 1);
    const qsizetype c = b < 0 ? -1 : t.indexOf(u'\r', b + 1);
    const qsizetype d = c < 0 ? -1 : t.indexOf(u'\r', c + 1);
    const qsizetype e = d < 0 ? -1 : t.indexOf(u')', d + 1);
    if (e < 0) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Falha na Construção do Filtro da Coluna."));
        return false;
    }
    numero = int(platform::Val(t.mid(1, a - 1)));
    tipo = int(platform::Val(t.mid(a + 1, b - a - 1)));
    v1 = t.mid(b + 1, c - b - 1);
    v2 = t.mid(c + 1, d - c - 1);
    juncao = int(platform::Val(t.mid(d + 1, e - d - 1)));
    return true;
}

// One filter value as an SQL literal by the column's kind; empty when a number is not one.
QString vistaValor(const QString& x, int tipoDados)
{
    if (tipoDados == 2) {
        static const QRegularExpression numero(QStringLiteral("^-?[0-9]*[.,]?[0-9]*$"));
        if (!numero.match(x).hasMatch() || !std::any_of(x.begin(), x.end(), [](QChar ch) { return ch.isDigit(); }))
            return {};
        return DV2004RotinasBase::SQLNumero(x);
    }
    return DV2004RotinasBase::SQLTextoLiteral(x);
}

} // namespace

bool cls2004ViewGrelha::OpenLayoutForm()
{
    try {
        if (LocalUser.trimmed().isEmpty()) LocalUser = users::userFact().CODIGO;
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        db::Recordset rs = AdoCn->Query(
            QStringLiteral("SELECT *  FROM Layout  WHERE IdForm = %1 AND UsoLayout = %2 AND ( CodUsr = 'ACDV'  OR CodUSR = %3 )  "
                           "ORDER BY PrivLayout DESC, IdLayout")
                .arg(QString::number(idForm_), QString::number(Uso), DV2004RotinasBase::SQLTextoLiteral(LocalUser.trimmed())));
        if (rs.isEmpty()) {
            if (Combo) Combo->setEnabled(false);
            Activa = false;
            return false;
        }
        Activa = true;
        rs.MoveFirst();
        IdLayout = int(rs.Long(QStringLiteral("IdLayout")));
        texto_ = rs.Text(QStringLiteral("TxtLayout"));
        if (ConfImp) ConfiguraPagina();
        if (Combo) {
            const QSignalBlocker calado(Combo);
            Combo->clear();
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                Combo->addItem(rs.Text(QStringLiteral("DescLayout")), int(rs.Long(QStringLiteral("IdLayout"))));
            Combo->setCurrentIndex(-1);
        }
        if (Combo) {
            // Selecting the first view is the box's change, which the screen answers.
            Combo->setCurrentIndex(Combo->findData(IdLayout));
            Combo->setEnabled(true);
        }
        return true;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA"), d ? d->number() : -1,
                                      d ? d->description() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool cls2004ViewGrelha::SetLayout(int idLayout)
{
    if (!Activa) return false;
    IdLayout = idLayout;
    bool tomada = false;
    try {
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT *  FROM Layout  WHERE IdLayout = %1").arg(idLayout));
        if (!rs.isEmpty()) {
            rs.MoveFirst();
            texto_ = rs.Text(QStringLiteral("TxtLayout"));
            tomada = true;
            if (ConfImp) ConfiguraPagina();
        }
        Activa = tomada;
        return tomada;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO OBTER CONFIGURAÇÃO DA VISTA"), d ? d->number() : -1,
                                      d ? d->description() : QString::fromLocal8Bit(e.what()));
        Activa = tomada;
        return false;
    }
}

bool cls2004ViewGrelha::ActivarVista(const QString& sCodVista, bool& bEspecial)
{
    try {
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM Layout WHERE IdForm = ? AND UsoLayout = ? AND ( CodUsr = ? OR CodUsr = 'ACDV' ) "
                                                       "AND DescLayout = ?"),
                                        {idForm_, Uso, LocalUser.trimmed(), sCodVista.trimmed()});
        Activa = false;
        if (rs.isEmpty()) {
            if (bEspecial && Combo) {
                const QSignalBlocker calado(Combo);
                Combo->clear();
                Combo->setEnabled(false);
            }
            return false;
        }
        rs.MoveFirst();
        texto_ = rs.Text(QStringLiteral("TxtLayout"));
        if (ConfImp) ConfiguraPagina();
        IdLayout = int(rs.Long(QStringLiteral("IdLayout")));
        if (Combo) {
            {
                const QSignalBlocker calado(Combo);
                Combo->clear();
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                    Combo->addItem(rs.Text(QStringLiteral("DescLayout")), int(rs.Long(QStringLiteral("IdLayout"))));
                Combo->setCurrentIndex(Combo->findData(IdLayout));
            }
            Combo->setEnabled(false);
        }
        Activa = true;
        return true;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ACTIVAR VISTA"), d ? d->number() : -1,
                                      d ? d->description() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void cls2004ViewGrelha::ConfiguraPagina()
{
    if (!grelha) return;
    ImpressaoGrelha& p = grelha->Impressao();
    const config::ConfigBase& cb = config::configBase();
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm = a4.size(QPageSize::Millimeter);
    auto twips = [](double v) { return int(std::lround(v)); };
    p.DefinicaoPagina = 1;
    p.AlturaPagina = twips(mm.height() / 25.4 * 1440.0);
    p.LarguraPagina = twips(mm.width() / 25.4 * 1440.0);
    p.MargemTopo = twips(cb.TopMargin()) + 800;
    p.MargemEsquerda = twips(cb.LeftMargin());
    p.MargemDireita = twips(cb.RightMargin());
    p.MargemFundo = twips(cb.BottomMargin()) + 800; // no printer: the printable height is the page's
    p.DistanciaCabecalho = twips(cb.TopMargin());
    p.DistanciaRodape = p.MargemFundo;
    p.Cabecalho[1] = config::empresa().AppEmpresa;
    p.Rodape[1] = config::empresa().AppNome;
    const QDate dia = DataTrabalho ? DataTrabalho() : QDate::currentDate();
    p.Rodape[0] = QStringLiteral("Emitido : ") + dia.toString(QStringLiteral("dd-MM-yyyy"));
}

void cls2004ViewGrelha::ConfiguraGrelha()
{
    if (!grelha) return;
    VistaGrelha v;
    avisos_.clear();
    if (v.DeTexto(texto_, &avisos_)) grelha->AplicaVista(v, DefValue, &avisos_);
    // What a damaged view or one naming columns the list no longer has left out is said once
    // a text: every refresh applies the view again.
    if (!avisos_.isEmpty() && texto_ != avisado_) {
        avisado_ = texto_;
        DV2004RotinasBase::MostraInfo(QStringLiteral("A vista não foi aplicada por inteiro:\n") + avisos_.join(u'\n'),
                                      QStringLiteral("Controlo de Vistas"), 2);
    }
}

QString cls2004ViewGrelha::SQLFiltro()
{
    filtro_.clear();
    if (!Activa) return filtro_;
    VistaGrelha v;
    if (!v.DeTexto(texto_)) return filtro_;
    std::array<VistaCondicao, 4> cond;
    for (const ColunaVista& c : v.Colunas) {
        int n = 0, tipo = 0, juncao = 0;
        QString v1, v2;
        if (!vistaLeFiltro(c.FiltroColuna, n, tipo, v1, v2, juncao)) continue;
        if (n < 1 || n > 4) {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR FILTRO NA VISTA"));
            return filtro_;
        }
        cond[size_t(n - 1)] = {true, vistaExpressao(c), tipo, v1.trimmed(), v2.trimmed(), juncao, c.TipoDados};
    }
    static const char* const operadores[] = {"", "", " = ", " >= ", " <= ", " > ", " < ", " <> "};
    QString texto;
    for (const VistaCondicao& k : cond) {
        if (!k.activa) continue;
        const QString e = k.expressao;
        const QString a = k.valor1.isEmpty() ? QString() : vistaValor(k.valor1, k.tipoDados);
        const QString b = k.valor2.isEmpty() ? QString() : vistaValor(k.valor2, k.tipoDados);
        QString parte;
        if (k.tipo == 0 || k.tipo == 8) {
            if (a.isEmpty() && b.isEmpty()) continue;
            const bool fora = k.tipo == 8;
            if (!a.isEmpty()) parte = QStringLiteral("( ") + e + (fora ? QStringLiteral(" < ") : QStringLiteral(" >= ")) + a + u' ';
            if (!b.isEmpty())
                parte += (parte.isEmpty() ? QStringLiteral(" ( ") : (fora ? QStringLiteral(" OR ") : QStringLiteral(" AND "))) + u' ' + e +
                         (fora ? QStringLiteral(" > ") : QStringLiteral(" <= ")) + b + u' ';
            parte += QStringLiteral(" ) ");
        } else if (k.tipo >= 2 && k.tipo <= 7) {
            if (a.isEmpty()) continue;
            parte = u' ' + e + QLatin1String(operadores[k.tipo]) + a + u' ';
        } else if (k.tipo == 1 || k.tipo == 9) {
            if (k.valor1.isEmpty()) continue;
            parte = u' ' + e + (k.tipo == 9 ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                    DV2004RotinasBase::SQLTextoLiteral(u'%' + k.valor1 + u'%') + u' ';
        } else {
            continue;
        }
        if (texto.isEmpty()) texto = parte;
        else texto += (k.juncao == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + parte;
    }
    if (!texto.trimmed().isEmpty()) filtro_ = QStringLiteral(" ( ") + texto + QStringLiteral(" ) ");
    return filtro_;
}

} // namespace widgets
