/*
 * Turns a listing layout stored in a grid into a report, runs it and records which rows were
 * printed. Preparar reads the grid into Layout, builds bands and controls from it and sets the
 * handlers; Executar calls it and then runs the report, twice when a page band's rule depends on
 * the last page. At the start of each pass DataInitialize resets the state, and on the first one
 * it also runs the script that yields the final query. While bands are laid out, handlers compute
 * special texts, apply visibility rules and pair each PrintID with its page, which Imprimir later
 * uses to execute SQLPrint page by page.
 */
#include "listings/report/ar2004ListaCfgMapa.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "db/LigacaoUtilizador.h"

#include "base/RotinasExtenso.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "print/report/Controlos.h"
#include "print/report/SaidaRelatorio.h"
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>

#include <cmath>

// Sections run from 0 to 10 down the report, with the footers mirrored: 6 is the innermost group's
// footer (8 - 6 = 2) and 8 the outermost's. Section 5 and any number out of range give the detail.
report::Seccao& ar2004ListaCfgMapa::banda(int s)
{
    switch (s) {
    case 0: return rel_.ReportHeader();
    case 1: return rel_.PageHeader();
    case 2:
    case 3:
    case 4: return rel_.GroupHeader(s - 2);
    case 6:
    case 7:
    case 8: return rel_.GroupFooter(8 - s);
    case 9: return rel_.PageFooter();
    case 10: return rel_.ReportFooter();
    default: return rel_.Detail();
    }
}

// Grid columns 1 to 11 describe the bands and those from 12 on the objects. A band reads just the
// settings meant for it, so the rest of its SeccaoListagem keeps the defaults, as does a band
// whose column cannot be selected.
LayoutListagem LeLayoutListagem(GrelhaListagem& grelha)
{
    LayoutListagem l;
    cls2004ListaObjSeccao s;
    s.setGrelha(&grelha);
    for (int n = 1; n <= 11; ++n) {
        if (!s.SetColumn(n) && s.Elemento() != n) continue;
        SeccaoListagem& x = l.Seccoes[size_t(n - 1)];
        x.Visivel = s.Visivel();
        x.Altura = s.Altura();
        x.PodeCrescer = s.PodeCrescer();
        if (n != 2 && n != 10) x.SaltoPagina = s.SaltoPagina();
        if (n >= 3 && n <= 9) x.MaterJunto = s.MaterJunto();
        if (n >= 3 && n <= 5) {
            x.campo = s.campo().trimmed();
            x.Repetir = s.Repetir();
        }
        if (n == 6) {
            x.NumColunas = s.NumColunas();
            x.DirColunas = s.DirColunas();
            x.EspColunas = s.EspColunas();
            x.Largura = s.Largura();
        }
        if (n == 2) {
            // The page header carries the margins and orientation, shown or not.
            l.Topo = s.Topo();
            l.Esquerda = s.Esquerda();
            l.Inferior = s.Inferior();
            l.Paisagem = s.Orientacao() == 1;
        }
    }
    Cls2004ListaObjecto o;
    o.setGrelha(&grelha);
    for (int n = 12; n <= grelha.NumeroColunas(); ++n) {
        if (!o.SetColumn(n)) continue;
        ObjectoListagem x;
        x.Seccao = o.Seccao();
        x.nome = o.nome();
        x.texto = o.texto().trimmed();
        x.CampoNome = o.CampoNome();
        x.Formato = o.Formato();
        x.cmdSQL = o.cmdSQL();
        x.Especial = o.Especial();
        x.Extenso = o.Extenso();
        // A line must have no field, total or picture. ConfigurarListagem tests Linha before those
        // kinds, so without this an object carrying the flag as well would print as a line instead
        // of its value.
        x.Linha = o.Linha() && x.CampoNome.isEmpty() && o.TotaisTipo() == 0 && !o.TemImagem();
        x.SaltoPagina = o.SaltoPagina() == 1;
        x.QrCode = o.QrCode();
        x.ErrorCorrectionLevel = o.ErrorCorrectionLevel();
        x.Esquerda = o.Esquerda();
        x.Topo = o.Topo();
        x.Largura = o.Largura();
        x.Altura = o.Altura();
        x.AlignHorizontal = o.AlignHorizontal();
        x.AlignVertical = o.AlignVertical();
        x.LetraSize = o.LetraSize();
        x.LetraBold = o.LetraBold();
        x.LetraName = o.LetraName();
        x.LetraItalic = o.LetraItalic();
        x.LetraUnderline = o.LetraUnderline();
        x.Cor = o.Cor();
        x.CorFundo = o.CorFundo();
        x.Transparente = o.Transparente();
        x.TemBorders = o.TemBorders();
        x.TotaisTipo = o.TotaisTipo();
        x.TotaisFuncao = o.TotaisFuncao();
        x.TotaisResumo = o.TotaisResumo();
        x.TotaisGrupo = o.TotaisGrupo();
        x.TemImagem = o.TemImagem();
        x.AjustaImagem = o.AjustaImagem();
        if (x.TemImagem) x.Imagem = o.Imagem();
        x.CodBarras = o.CodBarras();
        x.ShowDesc = o.ShowDesc();
        x.BarType = o.BarType();
        x.BarRotacao = o.BarRotacao();
        x.BarHeight = o.BarHeight();
        x.Rotacao = o.Rotacao();
        x.Visivel = o.Visivel();
        l.Objectos.push_back(std::move(x));
    }
    return l;
}

// The counterpart of LeLayoutListagem, bands first and objects after them. A band column that
// cannot be added is selected instead, so a grid that already has its bands gets them updated in
// place.
void GravaLayoutListagem(const LayoutListagem& l, GrelhaListagem& grelha)
{
    cls2004ListaObjSeccao s;
    s.setGrelha(&grelha);
    for (int n = 1; n <= 11; ++n) {
        if (!s.AddColumn(n) && !s.SetColumn(n)) continue;
        const SeccaoListagem& x = l.Seccoes[size_t(n - 1)];
        s.setSeccao(qint16(n - 1));
        s.setVisivel(x.Visivel);
        s.setAltura(float(x.Altura));
        s.setPodeCrescer(x.PodeCrescer);
        s.setSaltoPagina(x.SaltoPagina);
        s.setMaterJunto(x.MaterJunto);
        s.setCampo(x.campo);
        if (n >= 3 && n <= 5) s.setRepetir(x.Repetir);
        if (n == 6 && x.NumColunas > 1) { // left unwritten otherwise, as the layouts stored before
            s.setNumColunas(x.NumColunas);
            s.setDirColunas(x.DirColunas);
            s.setEspColunas(qint16(x.EspColunas));
            if (x.Largura > 0) s.setLargura(float(x.Largura));
        }
        if (n == 2) {
            s.setTopo(float(l.Topo));
            s.setEsquerda(float(l.Esquerda));
            s.setInferior(float(l.Inferior));
            s.setOrientacao(l.Paisagem ? 1 : 0);
        }
    }
    Cls2004ListaObjecto o;
    o.setGrelha(&grelha);
    // Objects go after the last column and never below 12: a grid of 11 columns starts at 12, one
    // of 20 at 21. Objects already in the grid are not replaced, and a number whose AddColumn
    // fails is passed over, not tried again.
    int n = std::max(12, grelha.NumeroColunas() + 1);
    for (const ObjectoListagem& x : l.Objectos) {
        if (!o.AddColumn(n++)) continue;
        o.setSeccao(x.Seccao);
        o.setNome(x.nome);
        o.setTexto(x.texto);
        o.setCampoNome(x.CampoNome);
        o.setFormato(x.Formato);
        o.setCmdSQL(x.cmdSQL);
        o.setEspecial(x.Especial);
        o.setExtenso(x.Extenso);
        o.setLinha(x.Linha);
        o.setSaltoPagina(x.SaltoPagina ? 1 : 0);
        o.setQrCode(x.QrCode);
        o.setErrorCorrectionLevel(x.ErrorCorrectionLevel);
        o.setTopo(float(x.Topo));
        o.setEsquerda(float(x.Esquerda));
        o.setLargura(float(x.Largura));
        o.setAltura(float(x.Altura));
        o.setAlignHorizontal(qint16(x.AlignHorizontal));
        o.setAlignVertical(qint16(x.AlignVertical));
        o.setLetraSize(x.LetraSize);
        o.setLetraBold(x.LetraBold);
        if (!x.LetraName.isEmpty()) o.setLetraName(x.LetraName);
        o.setLetraItalic(x.LetraItalic);
        o.setLetraUnderline(x.LetraUnderline);
        o.setCor(x.Cor);
        o.setCorFundo(x.CorFundo);
        o.setTransparente(x.Transparente);
        o.setTemBorders(x.TemBorders);
        o.setTotaisTipo(x.TotaisTipo);
        o.setTotaisFuncao(x.TotaisFuncao);
        o.setTotaisResumo(x.TotaisResumo);
        o.setTotaisGrupo(x.TotaisGrupo);
        o.setTemImagem(x.TemImagem);
        o.setAjustaImagem(x.AjustaImagem);
        // The picture bytes are written straight into the style of the column just added, whose
        // name is F followed by the column number.
        if (x.TemImagem) grelha.Estilo(QStringLiteral("F%1").arg(o.Elemento()))->Picture = x.Imagem;
        o.setCodBarras(x.CodBarras);
        o.setShowDesc(x.ShowDesc);
        o.setBarType(x.BarType);
        o.setBarRotacao(x.BarRotacao);
        o.setBarHeight(float(x.BarHeight));
        o.setRotacao(x.Rotacao);
        if (x.Visivel) o.setVisivel(x.Visivel);
    }
}

// Several type numbers share one style name, and a number not listed, 0 included, becomes Code128.
QString BarTypeEstilo(qint16 t)
{
    switch (t) {
    case 1:
    case 2:
    case 11:
    case 12: return QStringLiteral("Code39");
    case 3:
    case 4: return QStringLiteral("Interleaved2of5");
    case 5:
    case 6: return QStringLiteral("Code93");
    case 13:
    case 14: return QStringLiteral("EAN13");
    case 15: return QStringLiteral("Codabar");
    case 16: return QStringLiteral("UPCA");
    default: return QStringLiteral("Code128");
    }
}

// Builds the bands and controls from Layout, which must be final by now: especiais_ keeps pointers
// to its objects and the handlers read its group fields later. Replacing Layout or adding to
// Objectos afterwards would leave those pointers dangling.
void ar2004ListaCfgMapa::ConfigurarListagem()
{
    rel_.Title = TituloMapa;
    // A margin the page header leaves at 0 is the user's own; no right margin.
    const auto& u = users::userFact();
    rel_.LeftMargin = Layout.Esquerda != 0 ? Layout.Esquerda : u.LeftMargin;
    rel_.TopMargin = Layout.Topo != 0 ? Layout.Topo : u.TopMargin;
    rel_.BottomMargin = Layout.Inferior != 0 ? Layout.Inferior : u.BottomMargin;
    rel_.RightMargin = 0;
    if (Layout.Paisagem) rel_.Orientation = QPageLayout::Landscape;
    // Three group levels, GH1 the outermost; a level without a column is left out.
    for (int g = 0; g < 3; ++g) rel_.AddGroup(QStringLiteral("GH%1").arg(g + 1), Layout.Seccoes[size_t(2 + g)].campo);
    // Optional properties are set only when the layout gives a value, so the engine's own defaults
    // stand for the others.
    for (int s = 0; s < 11; ++s) {
        report::Seccao& b = banda(s);
        const SeccaoListagem& l = Layout.Seccoes[size_t(s)];
        b.Height = l.Altura;
        if (l.PodeCrescer) b.setProperty(QStringLiteral("CanGrow"), true);
        if (l.MaterJunto) b.setProperty(QStringLiteral("KeepTogether"), true);
        if (l.SaltoPagina) b.setProperty(QStringLiteral("NewPage"), int(l.SaltoPagina));
        if (l.Repetir) b.setProperty(QStringLiteral("RepeatStyle"), int(l.Repetir));
        // A band of height 10 or less is hidden, and so is a group band without a field. A footer
        // looks at its header's field: section 6 at 10 - 6 = 4, section 8 at 10 - 8 = 2. The
        // detail, section 5, is exempt from the field test.
        b.Visible = l.Visivel && l.Altura > 10 && !(s >= 2 && s <= 8 && s != 5 && Layout.Seccoes[size_t(s <= 4 ? s : 10 - s)].campo.isEmpty());
        // The order matters: the previous row's mark is closed before a new one can replace it,
        // and PrimeiraLinha must have looked for PrintID before the detail takes a mark.
        b.Format = [this, s](report::Seccao&) {
            // The page bands come while a row is being placed: not yet its page.
            if (s != 1 && s != 9) FecharMarca();
            // A group header comes before its first detail row, so whichever of these bands
            // arrives first does the work; the later calls return at once.
            if (s >= 2 && s <= 5) PrimeiraLinha();
            if (s == 5) {
                AlturaLinha();
                AplicarRegras(5);
                // The row's mark waits for its page, known once the next band begins.
                if (temPrintID_) marcaPendente_ = qint32(std::nearbyint(platform::Val(rel_.Fields(QStringLiteral("PrintID")).toString())));
            }
            CalcularSeccao(s);
        };
        // The detail has applied its rules in Format already, and the report header applies none.
        if (s != 0 && s != 5)
            b.BeforePrint = [this, s](report::Seccao&) {
                AplicarRegras(s);
                if (s >= 2 && s <= 4) {
                    // The group values as a tree of up to three levels.
                    QStringList caminho;
                    // Section 3 collects the fields of sections 2 and 3, so an inner group is
                    // listed under the outer one it belongs to.
                    for (int g = 2; g <= s; ++g) caminho << rel_.Fields(Layout.Seccoes[size_t(g)].campo).toString().trimmed();
                    rel_.TOCAdd(caminho.join(u'\\'));
                }
            };
    }
    {
        const SeccaoListagem& d = Layout.Seccoes[5];
        report::Seccao& det = rel_.Detail();
        det.ColumnCount = std::max<int>(1, d.NumColunas);
        det.ColumnDirection = d.DirColunas;
        det.ColumnSpacing = d.EspColunas;
        // The stored width counts only with several columns; a single-column detail leaves
        // PrintWidth alone.
        if (det.ColumnCount > 1 && d.Largura > 0) rel_.PrintWidth = d.Largura;
    }
    ListaVisiveis.clear();
    // The QR-code variant has two QR places per band; a third QR object of a band prints nothing.
    std::array<int, 11> qrs{};
    // Four barcode controls in all; a fifth barcode object prints its value as text.
    int barras = 0;
    for (const ObjectoListagem& o : Layout.Objectos) {
        // Checked first because the section number also indexes qrs, which has 11 places.
        if (o.Seccao < 0 || o.Seccao > 10) continue;
        report::Seccao& b = banda(o.Seccao);
        report::Controlo* c = nullptr;
        if (o.SaltoPagina) {
            c = b.AddControl(QStringLiteral("PageBreak"), o.nome);
        } else if (o.Linha) {
            auto* l = b.Add<report::Line>(o.nome);
            l->X1 = o.Esquerda;
            l->Y1 = l->Y2 = o.Topo;
            l->X2 = o.Esquerda + o.Largura;
            c = l;
        } else if (o.QrCode && UsaQRCode && ++qrs[size_t(o.Seccao)] > 2) {
            // The counter rises only for QR objects with UsaQRCode on, as && stops at the first
            // false. With UsaQRCode off, a QR object falls through to the kinds below and prints
            // as one of those.
            continue;
        } else if (o.QrCode && UsaQRCode) {
            auto* q = b.Add<report::QRCode>(o.nome);
            q->ErrorCorrectionLevel = o.ErrorCorrectionLevel;
            if (!o.CampoNome.isEmpty()) q->DataField = o.CampoNome;
            else q->DataString = o.texto;
            c = q;
        } else if (o.CodBarras && ++barras <= 4) {
            auto* bc = b.Add<report::Barcode>(o.nome);
            if (!o.CampoNome.isEmpty()) bc->DataField = o.CampoNome;
            else bc->Data = o.texto;
            bc->Style = BarTypeEstilo(o.BarType);
            bc->ShowText = o.ShowDesc;
            bc->Rotation = o.BarRotacao;
            bc->BarHeight = o.BarHeight;
            c = bc;
        } else if (o.CampoNome.isEmpty() && o.TemImagem) {
            auto* im = b.Add<report::Image>(o.nome);
            im->imagem = QImage::fromData(o.Imagem);
            im->SizeMode = o.AjustaImagem ? 1 : 2;
            c = im;
        } else if (o.TemImagem && o.TotaisTipo == 0) {
            // The field's text names a picture in the images folder; the picture prints in
            // place of the hidden field.
            auto* f = b.Add<report::Field>(o.nome + QStringLiteral("_Campo"));
            f->DataField = o.CampoNome;
            f->Visible = false;
            f->Left = o.Esquerda;
            f->Top = o.Topo;
            f->Width = o.Largura;
            f->Height = o.Altura;
            auto* im = b.Add<report::Image>(o.nome);
            im->SizeMode = o.AjustaImagem ? 2 : 0;
            // The entry ties the layout object to its image. CalcularSeccao reads the file name
            // from the data by CampoNome, and the position and style set at the end of the loop go
            // to the image, not to the hidden field.
            Especial e{&o, f, o.Seccao};
            e.imagem = im;
            especiais_.push_back(e);
            c = im;
        } else if (o.TotaisTipo != 0) {
            auto* f = b.Add<report::Field>(o.nome);
            // A total of type 4 has no data field, so CampoNome is ignored for it.
            f->DataField = o.TotaisTipo == 4 ? QString() : o.CampoNome;
            f->OutputFormat = o.Formato;
            f->SummaryType = report::TipoSumario(o.TotaisTipo);
            f->SummaryFunc = report::FuncaoSumario(o.TotaisFuncao);
            f->SummaryRunning = report::SumarioCorrido(o.TotaisResumo);
            // The names are those given to AddGroup above, so TotaisGrupo 2 sums over "GH2". Below
            // 1 no group is set.
            if (o.TotaisGrupo >= 1) f->SummaryGroup = QStringLiteral("GH%1").arg(o.TotaisGrupo);
            c = f;
        } else if (o.CampoNome.isEmpty()) {
            auto* l = b.Add<report::Label>(o.nome);
            l->Caption = o.texto;
            c = l;
            if (o.Especial) especiais_.push_back({&o, c, o.Seccao});
        } else {
            auto* f = b.Add<report::Field>(o.nome);
            if (o.Especial || o.Extenso) {
                // No DataField is set here: the text is written by CalcularSeccao, and a bound
                // field would have a second source for it.
                especiais_.push_back({&o, c = f, o.Seccao});
            } else {
                f->DataField = o.CampoNome;
                f->OutputFormat = o.Formato;
                c = f;
            }
        }
        // From here on the settings are common to the kinds above, so a control that was not
        // created has to leave first.
        if (!c) continue;
        c->Left = o.Esquerda;
        c->Top = o.Topo;
        c->Width = o.Largura;
        c->Height = o.Altura;
        c->setProperty(QStringLiteral("Alignment"), o.AlignHorizontal);
        c->setProperty(QStringLiteral("Font.Size"), o.LetraSize);
        c->setProperty(QStringLiteral("Font.Bold"), o.LetraBold);
        if (!o.LetraName.isEmpty()) c->setProperty(QStringLiteral("Font.Name"), o.LetraName);
        if (o.LetraItalic) c->setProperty(QStringLiteral("Font.Italic"), true);
        if (o.LetraUnderline) c->setProperty(QStringLiteral("Font.Underline"), true);
        if (o.AlignVertical) c->setProperty(QStringLiteral("VerticalAlignment"), o.AlignVertical);
        if (o.Cor) c->setProperty(QStringLiteral("ForeColor"), qint64(o.Cor));
        if (!o.Transparente) c->setProperty(QStringLiteral("BackColor"), qint64(o.CorFundo));
        if (o.TemBorders)
            for (const char* b : {"Border.BottomStyle", "Border.LeftStyle", "Border.RightStyle", "Border.TopStyle"})
                c->setProperty(QString::fromLatin1(b), 1);
        // The name itself switches growth on, in any mix of case: "txtNotaGrow" grows with its
        // text.
        if (o.nome.toUpper().endsWith(QStringLiteral("GROW"))) c->setProperty(QStringLiteral("CanGrow"), true);
        // The layout holds whole degrees and Angle takes tenths of them, so 90 becomes 900.
        if (o.Rotacao) c->setProperty(QStringLiteral("Angle"), int(o.Rotacao) * 10);
        // Rule 0 means none. AplicarRegras sees only what is listed here, so page breaks keep
        // their visibility whatever rule they carry.
        if (o.Visivel > 0 && !o.SaltoPagina) ListaVisiveis.push_back({o.Visivel, int(o.Seccao), c});
    }
}

namespace {

// A value as the rules read it: numbers in the regional way, so that "0.4000" (a PostgreSQL
// numeric) and 0.4 read the same amount.
QString textoRegional(const QVariant& v)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*-?\\d+\\.\\d+\\s*$"));
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return platform::FormatVariant(v.toDouble());
    case QMetaType::QString:
        if (decimal.match(v.toString()).hasMatch()) return platform::FormatVariant(v.toString().trimmed().toDouble());
        return v.toString();
    default: return v.toString();
    }
}

} // namespace

// Does once per pass what needs a row to be present; DataInitialize sets primeiraLinha_ again for
// the next pass.
void ar2004ListaCfgMapa::PrimeiraLinha()
{
    if (!primeiraLinha_) return;
    primeiraLinha_ = false;
    // "SPGRn" 1 on the first row: a new page after group header n.
    for (int n = 1; n <= 3; ++n)
        if (platform::Val(rel_.Fields(QStringLiteral("SPGR%1").arg(n)).toString()) == 1) rel_.GroupHeader(n - 1).NewPage = 2;
    // The engine gives a column the row lacks as a null text.
    const QVariant id = rel_.Fields(QStringLiteral("PrintID"));
    // A null string marks a column that is absent, while an empty but non-null one still counts as
    // present. Without the column no marks are taken or printed.
    temPrintID_ = id.isValid() && !(id.metaType().id() == QMetaType::QString && id.toString().isNull());
}

void ar2004ListaCfgMapa::AlturaLinha()
{
    // A row may carry its own detail height. Zero, a negative value or a missing column leaves the
    // height last set, which may be an earlier row's and not the layout's.
    const double h = platform::Val(rel_.Fields(QStringLiteral("AlturaDetalhes")).toString());
    if (h > 0 && h != rel_.Detail().Height) rel_.Detail().Height = h;
}

// Applies the rules of one band. Rules 1 to 4 look at the page, 5 and 6 at a repeated group
// header, 7 to 9 at the sign of VerEstaLinha, 13 to 17 at the five column switches, and 10 hides a
// control in the outermost footer. A rule outside the bands it is meant for changes nothing.
void ar2004ListaCfgMapa::AplicarRegras(int s)
{
    // A band without rules reads no data here, and ValorVerLinha then keeps its earlier value.
    if (std::none_of(ListaVisiveis.begin(), ListaVisiveis.end(), [s](const ObjectoVisivel& v) { return v.Seccao == s; })) return;
    const Currency ver = DV2004RotinasBase::TextoParaMoedaLocal(textoRegional(rel_.Fields(QStringLiteral("VerEstaLinha"))));
    bool coluna[5];
    for (int n = 0; n < 5; ++n) coluna[n] = platform::Val(rel_.Fields(QStringLiteral("VerColuna%1").arg(n + 1)).toString()) == 1;
    const bool grupo = (s >= 2 && s <= 4) || (s >= 6 && s <= 8);
    // Rounding decides the sign in these bands: 0.4 becomes 0 and meets rule 7, whereas in a group
    // band the same 0.4 stays positive and meets rule 8.
    if (s == 5 || s == 9 || s == 10) ValorVerLinha = qint32(std::nearbyint(ver.toDouble()));
    // Group bands compare the amount itself; the others its nearest whole number.
    const double sinal = grupo ? ver.toDouble() : double(ValorVerLinha);
    const int p = rel_.PageNumber(), t = totalPaginas_;
    // A footer asks the header of its own level: section 8 gives 8 - 8 = 0, the outermost group.
    const bool repetido = grupo && rel_.GroupHeader(s <= 4 ? s - 2 : 8 - s).IsRepeating();
    for (const ObjectoVisivel& v : ListaVisiveis) {
        if (v.Seccao != s || !v.Controlo) continue;
        const qint16 r = v.RegraVisivel;
        bool& vis = v.Controlo->Visible;
        // Group controls start visible each time, so one hidden for an earlier group comes back
        // unless its rule hides it again.
        if (grupo) vis = true;
        if ((s == 1 || s == 9) && r >= 1 && r <= 4) vis = r == 1 ? p == 1 : r == 2 ? p != 1 : r == 3 ? p == t : p != t;
        else if (grupo && (r == 5 || r == 6)) vis = (r == 6) == repetido;
        else if (s != 1 && r >= 7 && r <= 9) vis = r == 7 ? sinal == 0 : r == 8 ? sinal > 0 : sinal < 0;
        else if ((grupo || s == 5) && r >= 13 && r <= 17) vis = coluna[r - 13];
        else if (s == 8 && r == 10) vis = false;
    }
}

// Files the waiting row under the page it landed on. It runs when the next band other than a page
// header or footer begins and at the report's end, without which the last row would have no mark.
void ar2004ListaCfgMapa::FecharMarca()
{
    if (!marcaPendente_) return;
    // Pages are stored from 0: with three pages laid out the row is on page index 2, which
    // MarcarImpressao matches to printed page 3.
    listaPrintID_.push_back({std::max(0, rel_.PageCount() - 1), *marcaPendente_});
    marcaPendente_.reset();
}

// Executes SQLPrint once for each marked row of a page. Outside Imprimir it does nothing, so
// laying out or previewing the report marks no rows.
void ar2004ListaCfgMapa::MarcarImpressao(int pagina)
{
    if (!imprimindo_ || !temPrintID_ || SQLPrint.trimmed().isEmpty() || !ConnAdo) return;
    for (const PaginaPrintID& e : listaPrintID_) {
        // The list opens with a blank entry put there by DataInitialize, and entries without a
        // positive PrintID are passed over.
        if (e.Pagina + 1 != pagina || e.PrintID <= 0) continue;
        QString sql = SQLPrint;
        // The marker is accepted in both spellings, and each replacement works on a fresh copy, so
        // SQLPrint keeps its markers for the next row.
        sql.replace(QStringLiteral("![i]"), QString::number(e.PrintID)).replace(QStringLiteral("![I]"), QString::number(e.PrintID));
        // Written in the script language's spelling, like the script's other statements.
        if (ConnAdo->Execute(ConnAdo->motor().TraduzScript(sql)) < 0) {
            // The rest of this page's marks are left; the print goes on.
            avisos_.push_back(platform::Resultado::falha(platform::Falha::Motor, sql, ConnAdo->lastError()));
            return;
        }
    }
}

platform::Resultado ar2004ListaCfgMapa::Imprimir(const QString& fila)
{
    // The flag opens MarcarImpressao, which the engine reaches through PrintProgress, for the
    // length of this call only.
    imprimindo_ = true;
    // A caller may supply its own Impressora; otherwise the pages go to DestinoPagina with the
    // print folder.
    platform::Resultado impresso = Impressora ? Impressora(rel_, fila) : DestinoPagina::Imprime(rel_, fila, Brel2004Rotinas::PastaImpressao());
    imprimindo_ = false;
    return impresso;
}

void ar2004ListaCfgMapa::CalcularSeccao(int s)
{
    // The row's steering values, for the markers of label SQL.
    if (s == 5) {
        // Only the detail refreshes these, so labels in other bands see the values of the last row
        // formatted. llround takes halves away from zero: 2.5 gives 3.
        for (int i = 0; i < 3; ++i)
            valores_.ValorIdCtr[i] = qint32(std::llround(
                DV2004RotinasBase::TextoParaMoedaLocal(rel_.Fields(QStringLiteral("IdCtr%1").arg(i + 1)).toString()).toDouble()));
        for (int i = 0; i < 2; ++i) valores_.ValorTxtCtr[i] = rel_.Fields(QStringLiteral("TxtCtr%1").arg(i + 1)).toString().trimmed();
    }
    for (Especial& e : especiais_) {
        // An entry already marked as evaluated is left alone, so its caption stays as first
        // written.
        if (e.seccao != s || e.avaliado) continue;
        const ObjectoListagem& o = *e.obj;
        if (e.imagem) {
            const QString nome = rel_.Fields(o.CampoNome).toString().trimmed();
            if (nome != e.imagem->Tag) { // the same picture as the last row keeps its copy
                // The name is stored before reading, so a missing file is looked for once and not
                // again for each row that repeats it.
                e.imagem->Tag = nome;
                const QImage lida = nome.isEmpty() ? QImage() : QImageReader(QDir(config::configBase().DirImagens).filePath(nome)).read();
                e.imagem->setProperty(QStringLiteral("Picture"), lida); // a missing file: no picture
            }
            continue;
        }
        if (auto* l = dynamic_cast<report::Label*>(e.controlo)) {
            bool chave = false;
            const QVariant v = valores_.ValorCmdSQL(o.cmdSQL, o.Formato, &chave);
            if (chave) e.avaliado = true; // a keyword keeps its first value
            // A format of one or two characters is treated as none when the value is not written
            // out by ValorPorExtenso.
            if (o.Extenso) l->Caption = DV2004RotinasBase::ValorPorExtenso(DV2004RotinasBase::TextoParaMoedaLocal(v.toString()), o.Formato, QStringLiteral("2"));
            else l->Caption = o.Formato.size() > 2 ? ValoresEspeciais::Formatar(v, o.Formato) : ValoresEspeciais::Formatar(v, {});
        } else if (auto* f = dynamic_cast<report::Field*>(e.controlo)) {
            // These fields were given no DataField, so their value is fetched from the row by
            // name, both as text and as an amount.
            const QString texto = rel_.Fields(o.CampoNome).toString();
            const Currency n = DV2004RotinasBase::TextoParaMoedaLocal(texto);
            if (o.Extenso) {
                QString p = DV2004RotinasBase::ValorPorExtenso(n, o.Formato, QStringLiteral("2"));
                // With Extenso just a formula starting with X is applied, and to the written-out
                // text; other formulas are ignored. The test ignores case and leading blanks.
                if (o.cmdSQL.trimmed().startsWith(u'X', Qt::CaseInsensitive)) p = valores_.AplicarCodigo(o.cmdSQL, n, p).toString();
                f->Text = p;
            } else {
                const QVariant v = valores_.AplicarCodigo(o.cmdSQL, n, texto.trimmed());
                f->Text = o.Formato.isEmpty() ? ValoresEspeciais::Formatar(v, {}) : ValoresEspeciais::Formatar(v, o.Formato);
            }
        }
    }
}

// Prepares once and runs once or twice. A failed first run is returned as it is, and the second
// run happens only when PrepararUltimaPagina has set things up for it.
platform::Resultado ar2004ListaCfgMapa::Executar()
{
    Preparar();
    if (platform::Resultado corrido = rel_.Run(); !corrido || !PrepararUltimaPagina()) return corrido;
    return rel_.Run();
}

bool ar2004ListaCfgMapa::PrepararUltimaPagina()
{
    // A page total already known means the second pass was prepared, so this answers true at most
    // once and there is no third run. An empty report has no last page to settle.
    if (totalPaginas_ > 0 || rel_.PageCount() == 0) return false;
    const bool ultima = std::any_of(ListaVisiveis.begin(), ListaVisiveis.end(), [](const ObjectoVisivel& v) {
        return (v.Seccao == 1 || v.Seccao == 9) && (v.RegraVisivel == 3 || v.RegraVisivel == 4);
    });
    if (!ultima) return false;
    // A rule on the last page needs the page count: the pages laid out again knowing it, from
    // the rules' starting state and on the data the script already made.
    totalPaginas_ = rel_.PageCount();
    // Rules such as 1 to 4 change Visible directly, so what the first pass left would otherwise
    // carry over to bands laid out before their rule is applied again.
    for (auto& [c, v] : visiveisIniciais_) c->Visible = v;
    return true;
}

void ar2004ListaCfgMapa::Preparar()
{
    // Without a grid, the Layout already in place is used. It has to be complete before
    // ConfigurarListagem takes pointers into it.
    if (GridCFG) Layout = LeLayoutListagem(*GridCFG);
    valores_.ConnAdo = ConnAdo;
    valores_.Propriedades = Propriedades;
    valores_.TituloMapa = TituloMapa;
    valores_.Parametros = Parametros;
    ConfigurarListagem();
    rel_.AoPaginar = AoPaginar;
    rel_.PrintProgress = [this](int pagina) { MarcarImpressao(pagina); };
    rel_.ReportEnd = [this] { FecharMarca(); };
    // Taken after ConfigurarListagem and before any run, so it holds the controls as built,
    // untouched by rules.
    visiveisIniciais_.clear();
    for (const ObjectoVisivel& v : ListaVisiveis)
        if (v.Controlo) visiveisIniciais_.emplace_back(v.Controlo, v.Controlo->Visible);
    rel_.DataInitialize = [this] {
        // Every pass starts the rules and the marks over; the script runs on the first only.
        primeiraLinha_ = true;
        temPrintID_ = false;
        marcaPendente_.reset();
        listaPrintID_.assign(1, PaginaPrintID{});
        ValorVerLinha = 0;
        // The listing's data is its author's query: read on a connection of its own that only reads.
        if (ConnAdo && !leitura_) leitura_ = std::make_shared<db::LigacaoUtilizador>(*ConnAdo, db::LigacaoUtilizador::Leitura);
        if (leitura_ && !leitura_->ok())
            avisos_.push_back(db::falhaLigacaoListagem(leitura_->abertura()));
        // A connection that did not open is passed as null, with the warning already added to
        // avisos_.
        rel_.DataControl.Connection = leitura_ && leitura_->ok() ? &leitura_->cn() : nullptr;
        // The script's work tables are its session's alone: a query of them runs there.
        if (corrida_ && corrida_->ok() && corrida_->temTrabalho()) rel_.DataControl.Connection = &corrida_->cn();
        // A second pass reuses the final query, so the script is not executed twice and the error
        // label below is not added twice.
        if (dadosPreparados_) {
            rel_.DataControl.Source = sqlDados_;
            return;
        }
        dadosPreparados_ = true;
        if (!ConnAdo) avisos_.push_back(platform::Resultado::recusada(QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA")));
        QString s = cmdSQL;
        // The print-mark statement stands between <#PID#> and <#/PID#> and stays in the script.
        SQLPrint.clear();
        // The start marker is 7 characters long: with a at 10 and b at 40 the statement is the 23
        // characters from position 17. If either marker is missing or they stand in the wrong
        // order, SQLPrint stays empty and no rows are marked.
        const qsizetype a = s.indexOf(QStringLiteral("<#PID#>")), b = s.indexOf(QStringLiteral("<#/PID#>"));
        if (a >= 0 && b >= a + 7) SQLPrint = s.mid(a + 7, b - a - 7).trimmed();
        if (Processador && ConnAdo) {
            Processador->ListaParametros = ListaParametros;
            if (TipoUso != 0) Processador->Uso = TipoUso;
            // Kept as a member because the work tables live only as long as this session, and the
            // final query may read them after this handler has returned.
            if (!corrida_) corrida_ = std::make_shared<db::LigacaoUtilizador>(*ConnAdo);
            if (corrida_->ok()) {
                Processador->ProcessarComandos(s, corrida_->cn());
                for (platform::Resultado& a : Processador->TiraAvisos()) avisos_.push_back(std::move(a));
                // Read after the script has run and before the final query is built; a true value
                // brings up the notice at the end.
                erroPreparacao_ = Processador->Erros();
                sqlDados_ = Processador->SelectFinal(s, corrida_->cn());
                // Tested again here, as the check above came before the script had created any
                // work tables.
                if (corrida_->temTrabalho()) rel_.DataControl.Connection = &corrida_->cn();
            } else {
                avisos_.push_back(db::falhaLigacaoListagem(corrida_->abertura()));
                erroPreparacao_ = true;
                // An empty query keeps the report from showing data the script did not prepare.
                sqlDados_.clear();
            }
        } else {
            // With no Processador or no connection, the text is used as the query unchanged.
            sqlDados_ = s;
        }
        rel_.DataControl.Source = sqlDados_;
        if (erroPreparacao_) {
            // The notice needs a band that prints, so the detail takes it when the page header is
            // hidden.
            report::Seccao& b = rel_.PageHeader().Visible ? rel_.PageHeader() : rel_.Detail();
            auto* l = b.Add<report::Label>(QStringLiteral("LblErro"));
            l->Caption = QStringLiteral("LISTAGEM COM ERRO(S) NA PREPARAÇÃO...");
            l->Width = 7000;
            l->Height = 360;
            l->setProperty(QStringLiteral("ForeColor"), 255);
            l->setProperty(QStringLiteral("Font.Bold"), true);
            l->setProperty(QStringLiteral("Font.Size"), 14);
        }
    };
}
