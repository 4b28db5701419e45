// The listing report while it prints: section events, visibility rules, the formula pass and
// the formula codes of computed fields and labels.
#include "listings/report/ar2004ListaCfg.h"

#include "base/RotinasExtenso.h"
#include "base/RotinasTexto.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "print/report/Controlos.h"

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>
#include <limits>

Currency ar2004ListaCfg::Montante(const QString& texto) { return DV2004RotinasBase::TextoParaMoedaLocal(texto); }

double ar2004ListaCfg::Numero(const QString& texto) { return platform::Val(texto); }

qint32 ar2004ListaCfg::Inteiro(Currency valor)
{
    // Halves to the even neighbour; a value outside 32 bits reads 0 so the print goes on.
    const double r = std::nearbyint(valor.toDouble());
    // The limits are compared as doubles before the cast, since converting an out-of-range double
    // to qint32 is undefined in C++. Both limits themselves still pass.
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max())) return 0;
    return qint32(r);
}

namespace {

// A bound field's text as the section events read it. A decimal that the engine hands over as
// text ("0.4000", as PostgreSQL gives numerics) is written as a number in the regional way, as
// any other number is, so that its amount reads the same on both engines.
QString textoValor(const report::Field& f)
{
    if (f.eSumario() || !f.OutputFormat.isEmpty() || f.DataValue.metaType().id() != QMetaType::QString) return f.Text;
    // Digits are needed on both sides of the dot: "-12.50" matches, while "12", ".5" and "1,5" do
    // not and keep the field's own text. Static, so the pattern is built once and not for each
    // field.
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?\\d+\\.\\d+\\s*$"));
    const QString t = f.DataValue.toString();
    if (!decimal.match(t).hasMatch()) return f.Text;
    return platform::FormatVariant(t.trimmed().toDouble());
}

} // namespace

QString ar2004ListaCfg::textoCampo(const QString& nome)
{
    // The name is looked up in lower case, so callers may write it as they like, but fixos_ must
    // hold lower-case keys. An unknown name reads as empty text, not as an error.
    const report::Field* f = fixos_.value(nome.toLower());
    return f ? textoValor(*f) : QString();
}

void ar2004ListaCfg::tornaVisivel(report::Controlo* c, bool v)
{
    if (c) c->Visible = v;
}

// Hooks the engine's callbacks to this object. In each section Format computes the texts through
// CalcularSeccao and BeforePrint applies the visibility rules, except that the detail applies its
// own already in Format. The lambdas hold this, so the object must stay alive and in place while
// rel_ can call them.
void ar2004ListaCfg::ligaEventos()
{
    rel_.ReportStart = [this] {
        if (OnBeginReport) OnBeginReport();
    };
    rel_.ReportEnd = [this] {
        if (OnEndReport) OnEndReport();
    };
    rel_.NoData = [this] {
        if (OnNoData) OnNoData();
    };
    rel_.Error = [this](const QString& m) {
        if (OnError) OnError(m);
    };
    rel_.DataInitialize = [this] { inicializaDados(); };
    rel_.AoPaginar = [this](int) { return !(PedidoCancelar && PedidoCancelar()); };

    // Rules applied in BeforePrint come after the engine measured the visible controls: the
    // ones a rule shows there are measured now, and summary fields get back the text their
    // formula gave (the engine refreshes a summary's text as it measures it).
    auto antes = [](report::Seccao& s) {
        // Visibility before the rules, by control index. depois reads the list by the same
        // indexes, so no control may be added to the section between the two calls.
        std::vector<bool> v(size_t(s.ControlCount()));
        for (int i = 0; i < s.ControlCount(); ++i) v[size_t(i)] = s.Control(i)->Visible;
        return v;
    };
    auto depois = [this](report::Seccao& s, const std::vector<bool>& v, int seccao) {
        for (int i = 0; i < s.ControlCount(); ++i) {
            if (!s.Control(i)->Visible || v[size_t(i)]) continue;
            // A control a rule shows that cannot be measured (a picture that does not read, a
            // code its symbol refuses) fails the run, as it would had it been visible before.
            if (platform::Resultado r = s.Control(i)->Prepara(rel_); !r) {
                rel_.falha(std::move(r));
                return;
            }
        }
        // resultados_ runs parallel to campos_, so k is the same field in both. Page summaries,
        // pictures and fields without a formula keep the text the engine gave.
        for (size_t k = 0; k < campos_.size(); ++k) {
            const CampoEspecial& r = campos_[k];
            auto* f = dynamic_cast<report::Field*>(r.Controlo);
            if (r.Seccao != seccao || !f || !f->eSumario() || f->ePagina() || !r.Especial || r.TemImagem) continue;
            f->Text = resultados_[k];
        }
    };

    // Elements count from 1 and sections from 0: element 6, the detail, is section 5. Both are
    // captured by value because the loop variables are gone when the events fire.
    for (int e = 1; e <= 11; ++e) {
        report::Seccao& s = SeccaoElemento(e);
        const qint16 seccao = qint16(e - 1);
        if (e == 6) {
            s.Format = [this](report::Seccao&) {
                bool eof = false;
                if (OnFetchData) OnFetchData(eof);
                bool coluna[5];
                for (int n = 0; n < 5; ++n) coluna[n] = Numero(textoCampo(QStringLiteral("VerColuna%1").arg(n + 1))) == 1;
                // The row's steering values go into members before CalcularSeccao(5), because
                // FormulaEtiqueta copies the LinhaIdCtr and LinhaTxtCtr ones for its SQL.
                ValorVerLinha = Inteiro(Montante(textoCampo(QStringLiteral("DVCtrLinha"))));
                LinhaIdCtr1 = Inteiro(Montante(textoCampo(QStringLiteral("dvIdCtr1"))));
                LinhaIdCtr2 = Inteiro(Montante(textoCampo(QStringLiteral("dvIdCtr2"))));
                LinhaIdCtr3 = Inteiro(Montante(textoCampo(QStringLiteral("dvIdCtr3"))));
                LinhaTxtCtr1 = textoCampo(QStringLiteral("dvTxtCtr1")).trimmed();
                LinhaTxtCtr2 = textoCampo(QStringLiteral("dvTxtCtr2")).trimmed();
                CalcularSeccao(5);
                // Rules 7, 8 and 9 look at the sign of the rounded row value; 13 to 17 pick one of
                // the five column switches, so rule 15 reads coluna[2], filled from VerColuna3.
                // Other rules leave the control as it is.
                for (const RegraObjecto& r : regras_) {
                    if (r.Seccao != 5) continue;
                    if (r.Regra == 7) tornaVisivel(r.Controlo, ValorVerLinha == 0);
                    else if (r.Regra == 8) tornaVisivel(r.Controlo, ValorVerLinha > 0);
                    else if (r.Regra == 9) tornaVisivel(r.Controlo, ValorVerLinha < 0);
                    else if (r.Regra >= 13 && r.Regra <= 17) tornaVisivel(r.Controlo, coluna[r.Regra - 13]);
                }
            };
        } else {
            s.Format = [this, seccao](report::Seccao&) { CalcularSeccao(seccao); };
        }
        s.BeforePrint = [this, e, seccao, antes, depois](report::Seccao& sec) {
            const std::vector<bool> v = antes(sec);
            if (e == 1 || e == 6 || e == 11) {
                // No rules of their own here.
            } else if (e == 2) regrasPagina();
            else if (e == 10) {
                regrasPagina();
                // The page footer has its own value and overwrites the one the detail left. It is
                // rounded in the same way: 0.4 becomes 0 and satisfies rule 7.
                ValorVerLinha = Inteiro(Montante(textoCampo(QStringLiteral("dvVerLinhaPF"))));
                for (const RegraObjecto& r : regras_) {
                    if (r.Seccao != 9) continue;
                    if (r.Regra == 7) tornaVisivel(r.Controlo, ValorVerLinha == 0);
                    else if (r.Regra == 8) tornaVisivel(r.Controlo, ValorVerLinha > 0);
                    else if (r.Regra == 9) tornaVisivel(r.Controlo, ValorVerLinha < 0);
                }
            } else {
                // Group sections: elements 3-5 headers of levels 1-3, 7-9 footers of levels 3-1.
                const int nivel = e <= 5 ? e - 2 : 10 - e;
                // Element 4 is level 2 and reads the "GH2" fields; element 9 gives 10 - 9 = 1 and
                // reads "GF1". GroupHeader counts from 0, and a footer too takes the repeat state
                // from the header of its level.
                const QString sufixo = (e <= 5 ? QStringLiteral("GH%1") : QStringLiteral("GF%1")).arg(nivel);
                const bool repetido = rel_.GroupHeader(nivel - 1).IsRepeating();
                regrasGrupo(seccao, sufixo, repetido);
                // Rule 10 is followed across sections: its controls come on with the first print
                // of the outermost header and go off at that group's footer. This must stand after
                // regrasGrupo, which shows the rule 10 controls of its own section and would
                // otherwise undo the hiding.
                if (e == 3 && !repetido)
                    for (const RegraObjecto& r : regras_)
                        if (r.Regra == 10) tornaVisivel(r.Controlo, true);
                if (e == 9)
                    for (const RegraObjecto& r : regras_)
                        if (r.Regra == 10) tornaVisivel(r.Controlo, false);
                if (e <= 5) {
                    QStringList caminho;
                    const char* grupos[3] = {"txtGroupUm", "txtGroupDois", "txtGroupTres"};
                    for (int k = 0; k < nivel; ++k) caminho << textoCampo(QLatin1String(grupos[k])).trimmed();
                    rel_.TOCAdd(caminho.join(u'\\'));
                }
            }
            depois(sec, v, seccao);
        };
    }
}

// There is no section filter here: a call from the page header also sets controls of other
// sections that carry rules 1 to 4. With c at 3, page 3 shows rule 3 and hides rule 4.
void ar2004ListaCfg::regrasPagina()
{
    // The page being laid out, and (in the second pass) the pages the report has.
    const int p = rel_.PageNumber();
    const int c = totalPaginas_;
    for (const RegraObjecto& r : regras_) {
        switch (r.Regra) {
        case 1: tornaVisivel(r.Controlo, p == 1); break;
        case 2: tornaVisivel(r.Controlo, p != 1); break;
        case 3: tornaVisivel(r.Controlo, p == c); break;
        case 4: tornaVisivel(r.Controlo, p != c); break;
        default: break;
        }
    }
}

// Sets the rules of one group section from fields named by its suffix, such as dvVerLinhaGF2 and
// VerColuna3_GF2. The amount is compared as Currency without rounding, so 0.4 counts as positive
// here, while the detail rounds it to 0.
void ar2004ListaCfg::regrasGrupo(int seccao, const QString& sufixo, bool repetido)
{
    const Currency linha = Montante(textoCampo(QStringLiteral("dvVerLinha") + sufixo));
    bool coluna[5];
    for (int n = 0; n < 5; ++n) coluna[n] = Numero(textoCampo(QStringLiteral("VerColuna%1_").arg(n + 1) + sufixo)) == 1;
    for (const RegraObjecto& r : regras_) {
        if (r.Seccao != seccao) continue;
        // Starting from true, a control of this section whose rule is not handled below is shown
        // again on each call.
        bool v = true;
        if (r.Regra == 5) v = !repetido;
        else if (r.Regra == 6) v = repetido;
        else if (r.Regra == 7) v = linha == Currency();
        else if (r.Regra == 8) v = linha > Currency();
        else if (r.Regra == 9) v = linha < Currency();
        else if (r.Regra >= 13 && r.Regra <= 17) v = coluna[r.Regra - 13];
        tornaVisivel(r.Controlo, v);
    }
}

namespace {

Currency comoMontante(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return Currency::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Currency::fromLongLong(v.toLongLong());
    default: return DV2004RotinasBase::TextoParaMoedaLocal(platform::FormatVariant(v));
    }
}

} // namespace

// Computes the special fields, labels and pictures of one section, in the order of campos_. Other
// sections' results stay in resultados_ from their own last call, as resize keeps the entries it
// has.
void ar2004ListaCfg::CalcularSeccao(qint16 s)
{
    resultados_.resize(campos_.size());
    for (size_t k = 0; k < campos_.size(); ++k) {
        CampoEspecial& r = campos_[k];
        if (r.Seccao != s) continue;
        const int i = int(k) + 1;
        auto* f = dynamic_cast<report::Field*>(r.Controlo);
        auto* l = dynamic_cast<report::Label*>(r.Controlo);
        // A summary's text is the value so far (the engine writes it only as it measures).
        QString texto = f ? textoValor(*f) : QString();
        if (f && f->eSumario() && !f->ePagina()) texto = platform::Format(f->acumulado.valor(f->SummaryFunc));
        if (r.TemImagem) {
            CarregarImagem(i);
        } else if (r.Especial) {
            QVariant v;
            if (r.EhCampo) v = FormulaCampo(i, Montante(texto), texto.trimmed());
            else v = FormulaEtiqueta(i);
            QString saida;
            try {
                if (r.Extenso) saida = DV2004RotinasBase::ValorPorExtenso(comoMontante(v), r.Formato, QStringLiteral("2"));
                else if (r.Formato.isEmpty()) saida = ValoresEspeciais::Formatar(v, {});
                else saida = ValoresEspeciais::Formatar(v, r.Formato);
            } catch (const std::exception&) {
                // A value that cannot be written as asked keeps the plain text.
                saida = platform::FormatVariant(v);
            }
            // texto follows the formatted result, so resultados_ and the linked label below
            // receive what the field prints. A label's result goes only into its Caption.
            if (r.EhCampo && f) {
                f->Text = saida;
                texto = saida;
            } else if (l) l->Caption = saida;
        }
        resultados_[k] = texto;
        if (r.TemLigado && !r.TemImagem)
            if (auto* ligado = dynamic_cast<report::Label*>(r.ControloLigado)) ligado->Caption = texto;
    }
}

// The first character of the formula, in upper case, picks the operation and the rest is its
// argument: "v 2" gives code V with "2". An empty formula, an unknown code or a std::exception
// gives the plain amount.
QVariant ar2004ListaCfg::FormulaCampo(int i, Currency a, const QString& t)
{
    const QString formula = campos_.at(size_t(i - 1)).ComandoSQL.trimmed();
    const QVariant montante = a.toDouble();
    if (formula.isEmpty()) return montante;
    const QChar codigo = formula[0].toUpper();
    const QString resto = formula.mid(1).trimmed();
    try {
        switch (codigo.unicode()) {
        case '*':
        case '/':
        case '-':
        case '+': {
            const QVariant v = valores_.AplicarCodigo(formula, a, t);
            return Currency::fromDouble(v.toDouble()).toDouble();
        }
        case 'C': {
            // Code C takes amounts that round into 16 bits: 32767.4 rounds to 32767 and goes on,
            // while 40000 comes back as the plain amount.
            const double r = std::nearbyint(a.toDouble());
            if (r < -32768 || r > 32767) return montante;
            return valores_.AplicarCodigo(formula, a, t);
        }
        case '>':
        case '<':
        case 'S':
        case 'D':
        case 'E':
        case 'I': return valores_.AplicarCodigo(formula, a, t);
        case 'V': return DV2004RotinasBase::EspacaValor(platform::Format(a), resto, 1);
        case 'X': return DV2004RotinasBase::EspacaTexto(platform::Format(a), 1);
        // Reads the field's text, not the amount, since an amount parsed from a date would no
        // longer be that date.
        case 'F': return DV2004RotinasBase::EspacaData(t, resto, 1);
        default: return montante;
        }
    } catch (const std::exception&) {
        return montante;
    }
}

// A label has no value of its own, so its text comes from ComandoSQL. "$AL" and "$PL" are answered
// from Propriedades, or with empty text when there is none; other codes go on to ValorCmdSQL.
QVariant ar2004ListaCfg::FormulaEtiqueta(int i)
{
    const CampoEspecial& r = campos_.at(size_t(i - 1));
    const QString formula = r.ComandoSQL.trimmed();
    if (formula.isEmpty()) return QStringLiteral("#Erro#");
    if (formula.startsWith(u'$')) {
        const QString codigo = formula.mid(1).toUpper();
        if (codigo == u"AL") return Propriedades ? Propriedades->AutorCopyright : QString();
        if (codigo == u"PL") return Propriedades ? Propriedades->AutorNome : QString();
    }
    // Filled before ValorCmdSQL runs, as the formula may refer to them. They belong to the detail
    // row formatted last, also when the label stands in another section.
    valores_.ValorIdCtr[0] = LinhaIdCtr1;
    valores_.ValorIdCtr[1] = LinhaIdCtr2;
    valores_.ValorIdCtr[2] = LinhaIdCtr3;
    valores_.ValorTxtCtr[0] = LinhaTxtCtr1;
    valores_.ValorTxtCtr[1] = LinhaTxtCtr2;
    return valores_.ValorCmdSQL(formula, r.Formato);
}

void ar2004ListaCfg::CarregarImagem(int i)
{
    const CampoEspecial& r = campos_.at(size_t(i - 1));
    auto* imagem = dynamic_cast<report::Image*>(r.ControloLigado);
    if (!imagem) return;
    const QString nome = r.Controlo ? r.Controlo->property(QStringLiteral("Text")).toString().trimmed() : QString();
    // The same picture as the last printing keeps its loaded copy.
    if (nome == imagem->Tag) return;
    // The name is kept before reading, so a file that cannot be read is not tried again until the
    // name changes. The null image then replaces the earlier picture.
    imagem->Tag = nome;
    QImage lida;
    if (!nome.isEmpty()) lida = QImageReader(QDir(config::configBase().DirImagens).filePath(nome)).read();
    imagem->setProperty(QStringLiteral("Picture"), lida);
}

// Puts a notice on the report itself, in the page header or, when that is hidden, in the detail. A
// std::exception while adding it is dropped, so the notice cannot stop the listing.
void ar2004ListaCfg::MostrarErroPreparacao()
{
    try {
        report::Seccao& s = rel_.PageHeader().Visible ? rel_.PageHeader() : rel_.Detail();
        report::Controlo* l = s.AddControl(QStringLiteral("DDActiveReports.Label"), QStringLiteral("LblErro"));
        if (!l) return;
        l->setProperty(QStringLiteral("Caption"), QStringLiteral("LISTAGEM COM ERRO(S) NA PREPARAÇÃO..."));
        l->setProperty(QStringLiteral("BackColor"), qint64(0x80000005));
        l->setProperty(QStringLiteral("ForeColor"), 255);
        l->setProperty(QStringLiteral("Font.Bold"), true);
        l->setProperty(QStringLiteral("Font.Size"), 14);
        l->CanGrow = true; // sized to its text
        l->Left = 0;
        l->Top = 0;
        l->Height = 360;
        l->Visible = true;
        l->Width = 7000;
    } catch (const std::exception&) {
    }
}
