/*
 * Builds a report from the element list of a print map and runs it over one joined query. Prepara
 * turns the bands and elements into report sections and controls and ties each control to its
 * element in ligados_; Run then loads the rows. While the report is laid out, formata is called
 * back for header, line and footer, gathers the current row into linhaActual_ and fills the
 * controls through valor. Prepara has to succeed before Run. A failure met during formatting is
 * kept in falha_ and decides the result of Run, while virtual methods let other layouts replace
 * the query, the codes and the rules.
 */
#include "print/layouts/arDocCfg.h"
#include "print/LinhaImpressa.h"
#include "print/ControloImpressao.h"
#include "print/ClsImprimir.h"
#include "print/ChaveAssinatura.h"
#include "config/RotinasEmpresa.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasExtenso.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"
#include "base/RotinasDocumento.h"
#include "documents/clsCertificarDoc.h"
#include "platform/Val.h"


#include <QDate>
#include <QImage>
#include "print/report/Controlo.h"
#include "print/report/Label.h"
#include "print/report/Line.h"

namespace {
// The values match the element's Seccao number and the order of the bandas and chaves arrays in
// Prepara, so the three have to change together.
enum Banda { Cabecalho = 0, Detalhe = 1, Rodape = 2 };

// A null or non-numeric value gives 0, which the callers take as no document.
qint32 idDe(const QVariant& v) { return qint32(v.toLongLong()); }
} // namespace

// Layout of a print job: connection and model name come from the job, and job_ stays set for the
// query, the e-mail test and the double-height lines.
arDocCfg::arDocCfg(ClsImprimir& job, const cls2004ConfigMapa& mapa)
    : job_(&job), cn_(job.AdoCn), modelo_(job.Modelo), mapa_(mapa), rel_(std::make_unique<report::Relatorio>())
{
}

// Layout without a job. formata then skips the e-mail test and leaves the line height alone, but
// the sqlDados of this class reads job_ throughout, so a layout built this way needs a query of
// its own.
arDocCfg::arDocCfg(db::Connection* cn, const QString& modelo, const cls2004ConfigMapa& mapa)
    : cn_(cn), modelo_(modelo), mapa_(mapa), rel_(std::make_unique<report::Relatorio>())
{
}

arDocCfg::~arDocCfg() = default;

platform::ResultadoDe<QString> arDocCfg::textoQR(qint32 id) const { return DV2004RotinasBase::TextoQRCodeDocumento(id, *cn_); }

// A document is marked on copy 1 and with facturado at 1: an open document or an annulled one (2)
// is not marked, nor is copy 2 of a closed one.
bool arDocCfg::marcaDocumento(const QHash<QString, QVariant>& linha) const
{
    return linha.value(QStringLiteral("numviadoc")).toInt() == 1 && linha.value(QStringLiteral("facturado")).toInt() == 1;
}

// A layout with codes of its own overrides this and sets tratado. Leaving it false makes
// codigoCampo carry on with the common codes, and the empty text returned here is then ignored.
QString arDocCfg::codigoProprio(const QString&, const QString&, bool& tratado) const
{
    tratado = false;
    return {};
}

// Puts the current row's keys in place of the marks of a map query: with document 42, "IdDocumento
// = ![D]" becomes "IdDocumento = 42". Values pass through toLongLong, so a null or non-numeric
// field is written as 0. The row must already be in linhaActual_, which is why formata inserts
// these fields even when the map prints none of them.
QString arDocCfg::SubstituiMarcas(QString sql) const
{
    auto troca = [&](const char* marca, const QVariant& v) {
        sql.replace(QString::fromLatin1(marca), QString::number(v.toLongLong()), Qt::CaseInsensitive);
    };
    troca("![D]", linhaActual_.value(QStringLiteral("idDocumentoActual")));
    troca("![E]", linhaActual_.value(QStringLiteral("identidade")));
    troca("![P]", linhaActual_.value(QStringLiteral("idproduto")));
    troca("![L]", linhaActual_.value(QStringLiteral("idlinhadoc")));
    // These two marks have no field behind them here and are written as 0, so a query that carries
    // them still parses.
    troca("![R]", 0);
    troca("![I]", 0);
    troca("![V]", linhaActual_.value(QStringLiteral("numviadoc")));
    troca("![X]", linhaActual_.value(QStringLiteral("numpagdoc")));
    return sql;
}

// Creates the sections and controls and hangs the formatting on them, without touching the data.
// It refuses the model when a band is absent, an image cannot be decoded or a control cannot be
// created. ligados_ keeps pointers to the map's elements, so that list must stay in place until
// the run is over.
platform::Resultado arDocCfg::Prepara()
{
    report::Relatorio& r = *rel_;
    r.Title = modelo_;
    r.LeftMargin = mapa_.LeftMargin;
    r.TopMargin = mapa_.TopMargin;
    r.BottomMargin = mapa_.BottomMargin;
    r.RightMargin = mapa_.RightMargin;
    // One page a document, copy and page: its header and footer are the group's, so they
    // print with the values of the page's own document; the line slots fill the page, which
    // keeps the footer in the same place on every page.
    report::Seccao& pagina = r.AddGroup(QStringLiteral("ghPagina"), QStringLiteral("ChavePagina"));
    pagina.NewPage = 1;
    report::Seccao* bandas[3] = {&pagina, &r.Detail(), &r.GroupFooter(0)};
    const char* chaves[3] = {"E1", "E2", "E3"};
    for (int b = 0; b < 3; ++b) {
        const Cls07EditObj* e = mapa_.Linha(QString::fromLatin1(chaves[b]));
        if (!e) return platform::Resultado::recusada(QStringLiteral("O modelo %1 não tem a banda %2.").arg(modelo_, QString::fromLatin1(chaves[b])));
        // Heights are fixed by the map and the band may not grow: the number of line slots in a
        // page was settled beforehand, and a growing band would push the footer down.
        bandas[b]->Height = e->numero(QStringLiteral("Altura"));
        bandas[b]->CanGrow = false;
    }
    // The height of a single line is remembered because formata doubles the detail band for some
    // rows and must be able to bring it back.
    alturaLinha_ = bandas[1]->Height;
    for (const Cls07EditObj& e : mapa_.Elementos()) {
        // E1 to E3 are the bands read above, so drawable elements begin at E4. A key whose tail is
        // not a number converts to 0 and is skipped as well.
        if (!e.chave.startsWith(u'E') || e.chave.mid(1).toInt() < 4) continue;
        const int banda = e.inteiro(QStringLiteral("Seccao"));
        if (banda < 0 || banda > 2) continue;
        report::Seccao& s = *bandas[banda];
        // An element without a name of its own is known by its key, so the control is never
        // created with a blank name.
        const QString nome = e.texto(QStringLiteral("nome")).trimmed().isEmpty() ? e.chave : e.texto(QStringLiteral("nome")).trimmed();
        const double x = e.numero(QStringLiteral("Esquerda")), y = e.numero(QStringLiteral("Topo"));
        const double w = e.numero(QStringLiteral("Largura")), h = e.numero(QStringLiteral("Altura"));
        report::Controlo* c = nullptr;
        if (e.flag(QStringLiteral("QrCode"))) {
            // The ATCUD takes the top of the element's area, the code the square below it.
            const bool comAtcud = !e.flag(QStringLiteral("ATCUDOff"));
            double alt = 0;
            // An element of 2000 by 2000 gives the ATCUD 180 twips and leaves a code of 1820 by
            // 1820 below it. One 1500 wide and 2000 high with ATCUD_Alt 300 gives a code of 1700,
            // since the side comes from the height and not from the width.
            if (comAtcud) alt = (h == w || e.numero(QStringLiteral("ATCUD_Alt")) <= 0) ? 180 : e.numero(QStringLiteral("ATCUD_Alt"));
            c = s.AddControl(QStringLiteral("QRCodeAX.QR"), nome);
            c->Left = x;
            c->Top = y + alt;
            c->Width = c->Height = h - alt;
            // An absent or zero level is raised to 1, the lowest value handed to the control.
            c->setProperty(QStringLiteral("ErrorCorrectionLevel"), std::max(1, e.inteiro(QStringLiteral("ErrorCorrectionLevel"))));
            if (comAtcud) {
                report::Controlo* a = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome + QStringLiteral("_atcud"));
                a->Left = x;
                a->Top = y;
                a->Width = h - alt;
                a->Height = alt;
                a->setProperty(QStringLiteral("Alignment"), 2);
                a->setProperty(QStringLiteral("WordWrap"), false);
                a->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed().isEmpty() ? QStringLiteral("DejaVu Sans") : e.texto(QStringLiteral("LetraName")).trimmed());
                a->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")) > 0 && h != w ? e.numero(QStringLiteral("LetraSize")) : 6);
                // A made-up element lets the ATCUD label pass through formata and valor like one
                // from the map. It is static because ligados_ stores its address, which must stay
                // valid after Prepara returns; holding nothing of a particular map, it can serve
                // them all.
                static const Cls07EditObj atcud = [] {
                    Cls07EditObj o;
                    o.valores.insert(QStringLiteral("camponome"), QStringLiteral("ATCUD"));
                    o.valores.insert(QStringLiteral("prefixo"), QStringLiteral("ATCUD:"));
                    return o;
                }();
                ligados_.push_back({a, &atcud, banda});
            }
            ligados_.push_back({c, &e, banda});
            continue;
        } else if (e.flag(QStringLiteral("TemImagem"))) {
            // A picture whatever its data field or line flag say; it travels in the map itself.
            c = s.AddControl(QStringLiteral("DDActiveReports.image"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            // The picture is Base64 text inside the element. Text that does not decode to an image
            // stops the preparation, so the document is not printed with an empty space in its
            // place.
            const QImage img = QImage::fromData(QByteArray::fromBase64(e.texto(QStringLiteral("Imagem")).trimmed().toLatin1()));
            if (img.isNull()) return platform::Resultado::recusada(QStringLiteral("A imagem do elemento %1 do modelo %2 não se pode ler.").arg(e.chave, modelo_));
            c->setProperty(QStringLiteral("Picture"), img);
            c->setProperty(QStringLiteral("SizeMode"), e.flag(QStringLiteral("AjustaImagem")) ? 1 : 0);
            // Formatting later decides just whether the picture is visible; its content is set
            // here once and for the whole run.
            ligados_.push_back({c, &e, banda});
            continue;
        } else if (e.flag(QStringLiteral("CodBarras"))) {
            c = s.AddControl(QStringLiteral("AnexBC"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            if (!e.texto(QStringLiteral("BarType")).isEmpty()) c->setProperty(QStringLiteral("Style"), e.texto(QStringLiteral("BarType")));
            c->setProperty(QStringLiteral("ShowText"), e.flag(QStringLiteral("ShowDesc")));
            c->setProperty(QStringLiteral("Rotation"), e.inteiro(QStringLiteral("BarRotacao")));
            if (e.numero(QStringLiteral("BarHeight")) > 0) c->setProperty(QStringLiteral("BarHeight"), e.numero(QStringLiteral("BarHeight")));
            // The element's alignment codes are the label's (0 left, 1 right, 2 centre).
            const int ah = e.inteiro(QStringLiteral("AlignHorizontal"));
            // The bar code control numbers the two alignments the other way round: the element's 1
            // becomes 2, its 2 becomes 1, and 0 stays 0.
            c->setProperty(QStringLiteral("HoriAlign"), ah == 0 ? 0 : ah == 1 ? 2 : 1);
            c->setProperty(QStringLiteral("VertAlign"), e.inteiro(QStringLiteral("AlignVertical")));
            c->setProperty(QStringLiteral("DimX"), e.numero(QStringLiteral("DimX")));
            for (const char* o : {"C128User", "C39Ascii", "CheckDigit", "MatchFrame"})
                c->setProperty(QString::fromLatin1(o), e.flag(QString::fromLatin1(o)));
            // A bevel for an element with borders; the bars in its colour on its background.
            c->setProperty(QStringLiteral("BevelStyle"), e.flag(QStringLiteral("TemBorders")) ? 1 : 0);
            if (!e.texto(QStringLiteral("Cor")).trimmed().isEmpty()) c->setProperty(QStringLiteral("ForeColor"), qint64(e.numero(QStringLiteral("Cor"))));
            if (!e.texto(QStringLiteral("CorFundo")).trimmed().isEmpty()) c->setProperty(QStringLiteral("BackColor"), qint64(e.numero(QStringLiteral("CorFundo"))));
        } else if (e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty() && e.flag(QStringLiteral("Linha"))) {
            // Narrower than high: a vertical line, else a horizontal one; 15 twips of the element
            // are the line's room, the rest its weight.
            c = s.AddControl(QStringLiteral("DDActiveReports.Line"), nome);
            const bool vertical = w < h;
            const double lado = vertical ? w : h;
            // A side of 45 twips gives a stroke of 30, that is weight 2; a side of 20 gives the
            // minimum of 15, weight 1. Half the stroke is added to the position below, so that the
            // line's outer edge, and not its middle, falls on the element's corner.
            const double peso = lado > 30 ? lado - 15 : 15; // twips: at least one pixel
            if (vertical) {
                c->setProperty(QStringLiteral("X1"), x + peso / 2);
                c->setProperty(QStringLiteral("X2"), x + peso / 2);
                c->setProperty(QStringLiteral("Y1"), y);
                c->setProperty(QStringLiteral("Y2"), y + h);
            } else {
                c->setProperty(QStringLiteral("X1"), x);
                c->setProperty(QStringLiteral("X2"), x + w);
                c->setProperty(QStringLiteral("Y1"), y + peso / 2);
                c->setProperty(QStringLiteral("Y2"), y + peso / 2);
            }
            c->setProperty(QStringLiteral("LineWeight"), peso / 15.0);
            // An opaque line takes the element's background colour; a transparent one the default.
            if (!e.flag(QStringLiteral("Transparente")) && !e.texto(QStringLiteral("CorFundo")).trimmed().isEmpty())
                c->setProperty(QStringLiteral("LineColor"), qint64(e.numero(QStringLiteral("CorFundo"))));
            ligados_.push_back({c, &e, banda});
            continue;
        } else {
            c = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome);
            // The placeholder label takes the document's legal text while formatting.
            if (c && e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty() && !e.flag(QStringLiteral("Especial"))
                && e.texto(QStringLiteral("texto")).trimmed().toUpper() == u"PROCESSADO POR COMPUTADOR")
                certificacao_.push_back(c);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            c->setProperty(QStringLiteral("Alignment"), e.inteiro(QStringLiteral("AlignHorizontal")));
            c->setProperty(QStringLiteral("WordWrap"), false);
        }
        if (!c) return platform::Resultado::recusada(QStringLiteral("O elemento %1 do modelo %2 não pode ser criado.").arg(e.chave, modelo_));
        // Only labels and bar codes get this far, as the other kinds left the loop with continue.
        // A blank font name or a size of zero leaves the control's own setting.
        if (!e.texto(QStringLiteral("LetraName")).trimmed().isEmpty()) c->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed());
        if (e.numero(QStringLiteral("LetraSize")) > 0) c->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")));
        c->setProperty(QStringLiteral("Font.Bold"), e.flag(QStringLiteral("LetraBold")));
        c->setProperty(QStringLiteral("Font.Italic"), e.flag(QStringLiteral("LetraItalic")));
        c->setProperty(QStringLiteral("Font.Underline"), e.flag(QStringLiteral("LetraUnderline")));
        c->setProperty(QStringLiteral("Font.Strikethrough"), e.flag(QStringLiteral("LetraStrikethru")));
        if (c->classe() == u"Label") c->setProperty(QStringLiteral("VerticalAlignment"), e.inteiro(QStringLiteral("AlignVertical")));
        if (c->classe() == u"Label") {
            // Colours the element names (a map without them keeps the report's own), the
            // background unless transparent, the text turned by its degrees, and borders.
            const bool temCor = !e.texto(QStringLiteral("Cor")).trimmed().isEmpty();
            if (temCor) c->setProperty(QStringLiteral("ForeColor"), qint64(e.numero(QStringLiteral("Cor"))));
            if (e.flag(QStringLiteral("Transparente"))) c->setProperty(QStringLiteral("BackStyle"), 0);
            else if (!e.texto(QStringLiteral("CorFundo")).trimmed().isEmpty()) {
                c->setProperty(QStringLiteral("BackStyle"), 1);
                c->setProperty(QStringLiteral("BackColor"), qint64(e.numero(QStringLiteral("CorFundo"))));
            }
            // Degrees become tenths of a degree: 90 is set as 900. The limits are those of a
            // 16-bit number, so a rotation such as 3277, which would give 32770, is ignored and
            // the text stays level.
            const long angulo = long(e.inteiro(QStringLiteral("Rotacao"))) * 10;
            if (angulo != 0 && angulo >= -32768 && angulo <= 32767) c->setProperty(QStringLiteral("Angle"), int(angulo));
            if (e.flag(QStringLiteral("TemBorders"))) {
                for (const char* lado : {"Border.BottomStyle", "Border.LeftStyle", "Border.RightStyle", "Border.TopStyle"})
                    c->setProperty(QString::fromLatin1(lado), 1);
                // A label's borders in its text colour; a data field's in the default.
                if (temCor && e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty())
                    c->setProperty(QStringLiteral("BorderColor"), qint64(e.numero(QStringLiteral("Cor"))));
            }
        }
        // The loop in formata walks this list, so a control that is not entered here keeps what
        // Prepara gave it, apart from the fixed marks below and the legal text.
        ligados_.push_back({c, &e, banda});
    }
    // Fixed marks over everything the map drew: the document's state, an invalid signature
    // and, right-aligned on the printable width, the internal-use label.
    auto marca = [&](const QString& nome, double esquerda, double topo, double largura, double altura) {
        report::Controlo* m = pagina.AddControl(QStringLiteral("DDActiveReports.Label"), nome);
        m->Left = esquerda;
        m->Top = topo;
        m->Width = largura;
        m->Height = altura;
        m->setProperty(QStringLiteral("WordWrap"), false);
        m->setProperty(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
        m->setProperty(QStringLiteral("Font.Size"), 8);
        m->setProperty(QStringLiteral("Font.Bold"), true);
        return m;
    };
    // The state and the signature warning take the header's last line, left and right.
    const double largura = r.larguraImpressao(), fundo = std::max(0.0, pagina.Height - 240);
    estado_ = marca(QStringLiteral("txtFacturado"), 0, fundo, 4000, 240);
    erroCert_ = marca(QStringLiteral("txtErrocert"), std::max(0.0, largura - 6000), fundo, 6000, 240);
    erroCert_->setProperty(QStringLiteral("Alignment"), 1);
    erroCert_->setProperty(QStringLiteral("ForeColor"), 0x0000FF);
    // Its text never changes, so textosLegais merely shows or hides it for the document of the
    // page. It starts hidden because most of the tests there end without deciding.
    docInterno_ = marca(QStringLiteral("lblCert"), std::max(0.0, largura - 4200), 0, 4200, 300);
    docInterno_->setProperty(QStringLiteral("Caption"), QStringLiteral("DOCUMENTO PARA USO INTERNO"));
    docInterno_->setProperty(QStringLiteral("Alignment"), 2);
    docInterno_->setProperty(QStringLiteral("Font.Size"), 10);
    docInterno_->setProperty(QStringLiteral("BackStyle"), 1);
    docInterno_->setProperty(QStringLiteral("BackColor"), 0xFFFFFF);
    docInterno_->Visible = false;
    // The handlers hold this object's address, so it must neither move nor be destroyed while the
    // report can still format a section.
    bandas[0]->Format = [this](report::Seccao&) { formata(Cabecalho); };
    bandas[1]->Format = [this](report::Seccao&) { formata(Detalhe); };
    bandas[2]->Format = [this](report::Seccao&) { formata(Rodape); };
    return {};
}

// Works out the text of a special element: "$" opens a fixed code, "#" a fuel summary, and any
// other text is run as a query. semFormato tells valor that the result must not go through the
// element's mask. A query that fails gives the visible text "#Erro#" and the printing goes on.
QString arDocCfg::codigoCampo(const QString& x, const QString& f, bool& semFormato) const
{
    semFormato = false;
    if (x.startsWith(u'$')) {
        const QString c = x.mid(1).toUpper();
        bool tratado = false;
        // The derived layout is asked first, so it can add codes and also take over a common one,
        // as its answer ends the search.
        const QString proprio = codigoProprio(c, f, tratado);
        if (tratado) return proprio;
        const config::Cls2004Empresa& e = config::empresa();
        // The text after "$@" is taken from x and not from c, because c was put in upper case to
        // compare the codes and this text may be printed as written.
        if (c.startsWith(u'@')) return DV2004RotinasBase::SubstituiDadosEmpresa(x.mid(2));
        if (c == u"U") return users::userFact().CODIGO.trimmed();
        if (c == u"NU") return users::userFact().nome.trimmed();
        if (c == u"D") return f.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) : platform::Format(QDate::currentDate(), f);
        if (c == u"DE") {
            const QDateTime d = DV2004RotinasBase::DataEmissaoListagem(false, {});
            return f.isEmpty() ? d.date().toString(QStringLiteral("dd-MM-yyyy")) : platform::Format(d, f);
        }
        if (c == u"E") return e.AppEmpresa.trimmed();
        if (c == u"M") return e.EmpresaMorada.trimmed();
        if (c == u"T") return e.EmpresaTelefones.trimmed();
        if (c == u"L") return e.EmpresaLocalidade.trimmed();
        if (c == u"C") return e.EmpresaCPostal.trimmed();
        if (c == u"NC") return e.EmpresaNCtr().trimmed();
        if (c == u"CS") return e.EmpresaCapitalSocial.trimmed();
        if (c == u"C0" || c == u"CO") return e.EmpresaConservatoria.trimmed();
        if (c == u"ES") return e.EmpresaObs.trimmed();
        if (c == u"LC") return e.AppTitulo.trimmed();
        if (c.size() == 2 && c[0] == u'P' && c[1] >= u'1' && c[1] <= u'5') return config::configBase().ParametroBIG(c.mid(1).toInt());
        if (c == u"QRCODE") return qrCampo(idDe(linhaActual_.value(QStringLiteral("idDocumentoActual"))));
        // A code that nobody recognises prints as blank, with no error text.
        return {};
    }
    if (x.startsWith(u'#')) {
        const QString c = x.mid(1).toUpper();
        // Three names ask for a total of the whole document; whatever else follows "#" is taken as
        // the model of a table with one line per fuel.
        if (c != u"ISPTOTAL" && c != u"SCERTOTAL" && c != u"CO2TOTAL") {
            // ResumoCombustivel throws when its query fails or the model names an unknown column.
            // The exception is caught here because codigoCampo runs inside the report's formatting
            // callback.
            try {
                return ResumoCombustivel(x.mid(1));
            } catch (const std::exception&) {
                return QStringLiteral("#Erro#");
            }
        }
        // Fuel-tax totals of the document's lines.
        db::Recordset rs = cn_->OpenRecordset(QStringLiteral(
            "SELECT SUM(COALESCE(C.vISPKLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END)) AS TotalISP, "
            "SUM(COALESCE(C.vSCERKLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END)) AS TotalSCER, "
            "SUM(COALESCE(C.vCO2KLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END) "
            "/ (CASE WHEN C.uCO2KLnc = 0 THEN 1 ELSE 1000 END)) AS TotalCO2 FROM Documento AS D "
            "INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento INNER JOIN LinhaDocNCombustivel AS C ON L.IdLinhaDoc = C.IdLinhaDoc "
            "WHERE D.IdDocumento = ?"), {linhaActual_.value(QStringLiteral("idDocumentoActual"))});
        // In the sums above a null or zero QtNC counts as 1: quantity 5 at a unit value of 0.5
        // adds 2.5 to the total. The CO2 figure is further divided by 1000 unless uCO2KLnc is 0.
        if (!rs.ok()) return QStringLiteral("#Erro#");
        const QString col = c == u"ISPTOTAL" ? QStringLiteral("TotalISP") : c == u"SCERTOTAL" ? QStringLiteral("TotalSCER") : QStringLiteral("TotalCO2");
        const double v = rs.Eof() ? 0 : DV2004RotinasBase::TextoParaMoeda(rs.Text(col)).toDouble();
        return f.isEmpty() ? QString::number(v) : platform::Format(v, f);
    }
    // Any other text is a query: the first column of its rows, joined.
    db::Recordset rs = cn_->OpenRecordset(SubstituiMarcas(x));
    if (!rs.ok()) return QStringLiteral("#Erro#");
    QStringList partes;
    for (; !rs.Eof(); rs.MoveNext()) partes << rs.Text(0);
    if (partes.isEmpty()) return {};
    // The format doubles as the separator: rows A and B with format "/" give "A / B", and without
    // a format each row goes on a line of its own. A single row has nothing to join, so its format
    // is still free to act as a mask.
    const QString r = partes.join(f.isEmpty() ? QStringLiteral("\r") : u' ' + f + u' ');
    // One character is taken to be a separator and not a mask, and a text over 250 characters is
    // not a number to format, so in both cases the mask is skipped.
    semFormato = f.size() == 1 || r.size() > 250;
    return r;
}

// Applies an element's command to a field value: the first character, in any letter case, is the
// operation and the rest its operand. With "*2" a value of 3.5 becomes 7. An operation that is not
// listed returns the value as text, unchanged.
QString arDocCfg::expressao(const QString& cmd, const QVariant& valor) const
{
    const QString t = valor.isNull() ? QString() : db::Recordset::textOf(valor);
    // A plain number with a decimal point is tried first, since that is how a database value reads
    // as text; what does not parse is read by the local conventions.
    bool ok = false;
    double v = t.trimmed().toDouble(&ok);
    if (!ok) v = DV2004RotinasBase::TextoParaMoedaLocal(t).toDouble();
    auto numero = [](double d) { return platform::CStr(d); };
    // The operation is read from cmd[0] below, so an empty command has to leave before it.
    if (cmd.isEmpty()) return t;
    const QChar op = cmd[0].toUpper();
    const QString resto = cmd.mid(1);
    const QString a = resto.trimmed();
    const double n = DV2004RotinasBase::TextoParaMoeda(resto).toDouble();
    switch (op.unicode()) {
    case '*': return numero(v * n);
    // Division by zero, which includes a missing divisor, leaves the value as it was.
    case '/': return n == 0 ? t : numero(v / n);
    case '-': return numero(v - n);
    case '+': return numero(v + n);
    case '>': return t.toUpper();
    case '<': return t.toLower();
    case 'S': {
        // Start and optional length, counted from 1: "S3,4" on ABCDEFGH gives CDEF, and "S3" gives
        // everything from C on. A start below 1 returns the whole text. The added blanks are
        // trimmed off again at the end.
        const QStringList p = a.split(u',');
        const int inicio = qRound(p.value(0).toDouble());
        const int tam = p.size() > 1 ? qRound(p.value(1).toDouble()) : 0;
        if (inicio < 1) return t;
        const QString longo = t + QString(250, u' ');
        return (tam < 1 ? longo.mid(inicio - 1) : longo.mid(inicio - 1, tam)).trimmed();
    }
    case 'D': return t.right(std::max(0, int(qRound(a.toDouble()))));
    // Unlike the case above, the blanks stay: "E10" on ABC gives ABC and seven blanks, a column of
    // fixed width.
    case 'E': return (t + QString(250, u' ')).left(std::max(0, int(qRound(a.toDouble()))));
    // The value takes the place of the first {} of the operand. Without one the operand goes in
    // front, with no blank between, as it was trimmed: "IRef" on 12 gives Ref12.
    case 'I': return a.contains(QStringLiteral("{}")) ? QString(a).replace(a.indexOf(QStringLiteral("{}")), 2, t) : a + t;
    // The value is a position counted from 1 while the list is asked by index, so 1 looks up index
    // 0.
    case 'C': return DV2004RotinasBase::ElementoLista(int(qRound(v)) - 1, a);
    case 'V': return DV2004RotinasBase::EspacaValor(numero(v), a, 1);
    case 'X': return DV2004RotinasBase::EspacaTexto(numero(v), 1);
    case 'F': return DV2004RotinasBase::EspacaData(t, a, 1);
    case '@': return DV2004RotinasBase::SubstituiDadosEmpresa(a);
    default: return t;
    }
}

// Builds a document's QR text once and keeps the outcome, failure included, so further copies and
// pages of the same document do not build it again. formata counts on this when it asks for the
// text and then tests the outcome.
const platform::ResultadoDe<QString>& arDocCfg::qrDe(qint32 id) const
{
    auto it = qr_.find(id);
    if (it == qr_.end()) it = qr_.emplace(id, textoQR(id)).first;
    return it->second;
}

// The blank text returned on failure cannot be told from an empty code, so a caller that needs to
// know must ask qrDe. The failure goes to guardaFalha and makes Run fail even if the pages come
// out.
QString arDocCfg::qrCampo(qint32 id) const
{
    const platform::ResultadoDe<QString>& qr = qrDe(id);
    if (qr) return *qr;
    // A QR text that could not be built would print a wrong code on a tax document.
    guardaFalha(qr.resultado().comContexto(QStringLiteral("O código QR do documento %1 não pôde ser gerado").arg(id)));
    return {};
}

// Finds the text of an element in steps: a special command, a fixed text or a field of the row;
// then the amount in words or the mask; last the element's own text in front. Field names are
// looked up in lower case, the way formata stores them in the row.
QString arDocCfg::valor(const Cls07EditObj& e, const QHash<QString, QVariant>& linha) const
{
    const QString campo = e.texto(QStringLiteral("CampoNome")).trimmed();
    const QString texto = e.texto(QStringLiteral("texto"));
    const QString cmd = e.texto(QStringLiteral("cmdSQL")).trimmed();
    const QString formato = DV2004RotinasBase::FormatoPorCodigo(e.texto(QStringLiteral("Formato")).trimmed());
    // With Visivel at 20, cmdSQL holds the condition that formata evaluates. It must not be run as
    // a value or applied to the field as an operation, so the element falls back on its field or
    // its text.
    const bool condicao = e.inteiro(QStringLiteral("Visivel")) == 20;
    QVariant v;
    bool semFormato = false;
    if (e.flag(QStringLiteral("Especial")) && !condicao) {
        v = codigoCampo(cmd, formato, semFormato);
        // Codes and summaries got their format inside codigoCampo, and masking the error text
        // would spoil it.
        if (v.toString() == u"#Erro#" || cmd.startsWith(u'$') || cmd.startsWith(u'#')) semFormato = true;
    } else if (campo.isEmpty()) {
        // A fixed text leaves at once: neither the amount in words nor the mask applies to it.
        return DV2004RotinasBase::SubstituiDadosEmpresa(texto);
    } else {
        v = linha.value(campo.toLower());
        if (!cmd.isEmpty() && !condicao) v = expressao(cmd, v);
    }
    if (e.flag(QStringLiteral("Extenso"))) {
        const QString t = v.toString();
        bool ok = false;
        const double d = t.trimmed().toDouble(&ok);
        return DV2004RotinasBase::ValorPorExtenso(ok ? Currency::fromDouble(d) : DV2004RotinasBase::TextoParaMoedaLocal(t),
                                                  e.texto(QStringLiteral("Formato")).trimmed(), QStringLiteral("2"));
    }
    if (!formato.isEmpty() && !semFormato && v.typeId() == QMetaType::QString) {
        // Exact numbers come from some engines as their text ("1.0000").
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // With the mask 0.00 the text "1.0000" becomes the number 1 and prints as 1.00. Text that
        // is not a number, such as a product reference, stays text.
        if (ok) v = d;
    }
    const QString mascara = semFormato || v.isNull() ? formato : mascaraDaLinha(campo.toLower(), formato, v);
    QString t = v.isNull() ? QString() : (semFormato || mascara.isEmpty() ? db::Recordset::textOf(v) : platform::FormatVariant(v, mascara));
    // The element's text is a caption to the value, as in "Total 12.00". When there is no value
    // the caption is dropped too, so it does not stand alone on the page.
    if (!texto.isEmpty() && !t.isEmpty()) t = texto + u' ' + t;
    return t.trimmed().isEmpty() ? QString() : t;
}

// Two fields have their mask adapted to the figures of the line; the others, and rows without a
// document line, keep the one from the map. A price that does not read as a number also keeps it.
QString arDocCfg::mascaraDaLinha(const QString& campo, const QString& formato, const QVariant& v) const
{
    // The line's quantity as sold and its unit price with the decimals that make quantity x
    // price the line's gross to the cent, whatever decimals the map's mask gives them.
    const bool quantidade = campo == u"quantlinhadoc", preco = campo == u"precosemiva";
    if ((!quantidade && !preco) || numeroCampo(QStringLiteral("IdLinhaDoc")) == 0) return formato;
    const double qt = numeroCampo(QStringLiteral("QuantLinhaDoc"));
    if (quantidade) return LinhaImpressa::mascaraQuantidade(formato, qt);
    bool ok = false;
    const double p = v.toString().trimmed().toDouble(&ok);
    return ok ? LinhaImpressa::mascaraPreco(formato, qt, p, numeroCampo(QStringLiteral("IliquidoLinhaDoc"))) : formato;
}

// Formats one band for the report's current row: rebuild linhaActual_, note the page when it is a
// header, then decide for each control of the band whether it shows and with what text. The
// methods that read linhaActual_ depend on this order.
void arDocCfg::formata(int banda)
{
    report::Relatorio& r = *rel_;
    // The row is rebuilt at each call, so a value left by another line or document cannot show
    // through where the new one has none.
    linhaActual_.clear();
    for (const char* c : {"idDocumentoActual", "identidade", "idproduto", "idlinhadoc", "numviadoc", "numpagdoc", "numtotpag", "facturado",
                          "chavepagina"})
        linhaActual_.insert(QString::fromLatin1(c), r.Fields(QString::fromLatin1(c)));
    // Only the fields that the band's own elements print are added. The computed values below come
    // after this loop on purpose: some share a name with a field, and the later insertion wins.
    for (const Ligado& l : ligados_)
        if (l.banda == banda && !l.e->texto(QStringLiteral("CampoNome")).trimmed().isEmpty())
            linhaActual_.insert(l.e->texto(QStringLiteral("CampoNome")).trimmed().toLower(), r.Fields(l.e->texto(QStringLiteral("CampoNome")).trimmed()));
    // The final consumer's number prints as words; the line's discounts as one text.
    {
        const QString nif = r.Fields(QStringLiteral("NContribuinteCliente")).toString();
        // Blanks and dots are ignored in the comparison, so 999 999 990 and 999.999.990 also print
        // as words.
        if (QString(nif).remove(u' ').remove(u'.') == u"999999990")
            linhaActual_.insert(QStringLiteral("ncontribuintecliente"), QStringLiteral("Consumidor final"));
        linhaActual_.insert(QStringLiteral("descontos"),
                            Descontos({r.Fields(QStringLiteral("Desc1LinhaDoc")), r.Fields(QStringLiteral("Desc2LinhaDoc")),
                                       r.Fields(QStringLiteral("D3LinhaDoc")), r.Fields(QStringLiteral("D4LinhaDoc")),
                                       r.Fields(QStringLiteral("D5LinhaDoc"))}));
        valoresIva();
    }
    // The document's signature key, certification text and state, for elements that print them.
    if (const qint32 id = idDe(linhaActual_.value(QStringLiteral("idDocumentoActual"))); id > 0) {
        // Needs a real document: with id 0 these three fields stay absent and their elements print
        // blank.
        const QString a = r.Fields(QStringLiteral("SAFT_Assinatura")).toString();
        linhaActual_.insert(QStringLiteral("chavedoc"), impressao::chaveAssinatura(a));
        linhaActual_.insert(QStringLiteral("certificado"), certificado(id));
        linhaActual_.insert(QStringLiteral("meuestado"), estadoDocumento());
    }
    if (banda == Cabecalho) {
        const qint32 id = idDe(linhaActual_.value(QStringLiteral("idDocumentoActual")));
        if (id > 0) {
            // Contents: document, copy and page, one entry a page.
            QString via = textoCampo(QStringLiteral("DescViaDoc"));
            if (via.isEmpty()) via = QStringLiteral("Via ") + QString::number(linhaActual_.value(QStringLiteral("numviadoc")).toInt());
            r.TOCAdd(textoCampo(QStringLiteral("TxtNumDocumento")) + u'\\' + via + u'\\'
                     + QString::number(linhaActual_.value(QStringLiteral("numpagdoc")).toInt()));
            formatados_.insert(id);
            tipoUltimo_ = qint32(r.Fields(QStringLiteral("IdTipoDoc")).toLongLong());
        }
        // Copy 1 of a closed document marks it printed when its page reaches the output; a
        // copy made for e-mail never does.
        const bool marca = id > 0 && !(job_ && job_->email) && marcaDocumento(linhaActual_);
        // One entry is added for each header formatted, with 0 for a page that marks nothing.
        // Leaving the zeros out would shift the later entries away from their pages.
        documentoPagina_.push_back(marca ? id : 0);
        if (marca) porMarcar_.insert(id);
    }
    // A line with an associated product or measurements took two rows of its page's slots.
    if (banda == Detalhe && job_)
        r.Detail().Height = job_->LinhaDupla && (numeroCampo(QStringLiteral("IdAssLinhaDoc")) != 0 || numeroCampo(QStringLiteral("TemMedidas")) != 0)
                              ? 2 * alturaLinha_
                              : alturaLinha_;
    const QHash<QString, QVariant>& linha = linhaActual_;
    const int via = linha.value(QStringLiteral("numviadoc")).toInt();
    for (const Ligado& l : ligados_) {
        if (l.banda != banda) continue;
        const Cls07EditObj& e = *l.e;
        // Copy selection: 0 every copy, 1 the first only, 2 all but the first, 3..6 copy 2..5.
        const int vias = e.inteiro(QStringLiteral("ViasVer"));
        const int codigo = e.inteiro(QStringLiteral("Visivel"));
        bool visivel = true;
        // Code 0 means no condition, and 20 is the SQL condition handled below. A code that
        // condicaoCodigo does not know for this band gives no answer, and the element stays
        // visible.
        if (codigo > 0 && codigo != 20)
            if (const std::optional<bool> c = condicaoCodigo(codigo, banda)) visivel = *c;
        // Value 3 prints on copy 2 and value 6 on copy 5. A value outside 0 to 6 meets none of the
        // cases and prints on no copy.
        visivel = visivel && (vias == 0 || (vias == 1 && via == 1) || (vias == 2 && via != 1) || (vias >= 3 && vias <= 6 && via == vias - 1));
        // The query comes last, so it is not run for an element already hidden by its code or by
        // the copy.
        if (visivel && e.inteiro(QStringLiteral("Visivel")) == 20) {
            db::Recordset rs = cn_->OpenRecordset(SubstituiMarcas(e.texto(QStringLiteral("cmdSQL")).trimmed()));
            if (!rs.ok()) {
                r.falha(guardaFalha(platform::Resultado::falha(platform::Falha::Motor,
                                                               QStringLiteral("A condição SQL do elemento %1 do modelo %2 falhou").arg(e.chave, modelo_), rs.error()))
                            .paraRegisto());
                visivel = false;
            } else {
                // The first column of the first row must be exactly 1. No row, or another number
                // such as 2, hides the element.
                visivel = !rs.Eof() && DV2004RotinasBase::TextoParaMoeda(rs.Text(0)).toDouble() == 1;
            }
        }
        l.c->Visible = visivel;
        if (!visivel) continue;
        // A field's value on a row that only fills the page is none; the map's own texts stay.
        if (banda == Detalhe && l.c->classe() == u"Label" && !e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty() && linhaEmBranco()) {
            // The control is shared by all rows of the band and keeps its last caption, so without
            // this the filler rows would repeat the value of the last real line.
            l.c->setProperty(QStringLiteral("Caption"), QString());
            continue;
        }
        if (l.c->classe() == u"QRCode") {
            const qint32 id = idDe(linha.value(QStringLiteral("idDocumentoActual")));
            const QString qr = qrCampo(id);
            // Asks the stored outcome, because the text alone does not tell a failure. The message
            // passed on is the first failure of the run, which may belong to an earlier element or
            // document.
            if (!qrDe(id)) {
                r.falha(falha_.paraRegisto());
                continue;
            }
            l.c->setProperty(QStringLiteral("DataString"), qr);
        } else if (l.c->classe() == u"Barcode") {
            l.c->setProperty(QStringLiteral("DATA"), valor(e, linha));
        } else if (l.c->classe() == u"Label") {
            // A placeholder keeps the legal text the page header gave it.
            if (std::find(certificacao_.begin(), certificacao_.end(), l.c) != certificacao_.end()) {
                if (!l.c->property(QStringLiteral("Caption")).toString().isEmpty()) continue;
            }
            // Rows joined by CR, a summary's lines by CR LF: each on a line of its own.
            QString t = valor(e, linha);
            // The ATCUD above a QR code reads "ATCUD:" and the code.
            if (const QString prefixo = e.texto(QStringLiteral("prefixo")); !prefixo.isEmpty() && !t.trimmed().isEmpty()) t = prefixo + t.trimmed();
            const bool linhas = t.contains(u'\r') || t.contains(u'\n');
            // CR LF has to be replaced first: replacing the lone CR before it would leave two line
            // breaks for each one.
            if (linhas) t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            l.c->setProperty(QStringLiteral("WordWrap"), linhas);
            l.c->setProperty(QStringLiteral("Caption"), t);
        }
    }
    // After the loop, because the loop writes the map's own text into the placeholders of the
    // header while they are still blank, and the legal text must replace it. Footer placeholders
    // are then found filled and are left alone.
    if (banda == Cabecalho) textosLegais(idDe(linha.value(QStringLiteral("idDocumentoActual"))));
    // Last of all, so that a derived layout sees the finished controls and its changes are not
    // overwritten.
    aposFormatar(banda);
}

// State 1 is a closed document and prints nothing; 2 is annulled. Any other value, a blank field
// included, reads as open.
QString arDocCfg::estadoDocumento() const
{
    const int f = int(platform::Val(db::Recordset::textOf(rel_->Fields(QStringLiteral("Facturado")))));
    return f == 2 ? QStringLiteral("Documento Anulado") : f == 1 ? QString() : QStringLiteral("Documento em Aberto");
}

// Adds computed fields to linhaActual_, where an element of the map can name them like columns of
// the query. It runs for the three bands, so the VAT summary can be placed in any of them.
void arDocCfg::valoresIva()
{
    // A line's rate, or its exemption's reason code when it has no VAT; its unit price on the
    // basis of its net total (VAT excluded), whatever basis the price was entered on.
    const bool comLinha = numeroCampo(QStringLiteral("IdLinhaDoc")) != 0;
    const double taxa = numeroCampo(QStringLiteral("IvaLinhaDoc"));
    const QString isencao = textoCampo(QStringLiteral("CodIIVaLinhaDoc"));
    // A rate of 23 gives "23%". A rate of 0 prints the exemption code if the line has one and "0%"
    // if not, and a filler row prints nothing.
    linhaActual_.insert(QStringLiteral("taxalinha"), !comLinha ? QString()
                                                     : taxa == 0 && !isencao.isEmpty() ? isencao
                                                                                        : platform::Format(taxa, QStringLiteral("0")) + u'%');
    // Stays null on a filler row, which valor prints as blank; a zero would print as a price.
    QVariant preco;
    if (comLinha) {
        const double qt = numeroCampo(QStringLiteral("QuantLinhaDoc")), bruto = numeroCampo(QStringLiteral("IliquidoLinhaDoc"));
        const double pvp = numeroCampo(QStringLiteral("PvpLinhaDoc"));
        // A gross of 50 for 4 units gives 12.5. Without a quantity or a gross the entered price is
        // used, less its VAT when it was included: 123 at 23% becomes 100.
        preco = qt != 0 && bruto != 0 ? bruto / qt : numeroCampo(QStringLiteral("IvaIncLinhaDoc")) != 0 ? pvp * 100 / (100 + taxa) : pvp;
    }
    linhaActual_.insert(QStringLiteral("precosemiva"), preco);
    // The document's VAT per rate: the rate, its base and its VAT, a column a label.
    QStringList taxas{QStringLiteral("Taxa")}, bases{QStringLiteral("Base")}, valores{QStringLiteral("IVA")};
    for (int k = 1; k <= 4; ++k) {
        const double t = numeroCampo(QStringLiteral("Iva%1").arg(k)), base = numeroCampo(QStringLiteral("IncIva%1").arg(k));
        const double iva = numeroCampo(QStringLiteral("ValIva%1").arg(k));
        // A group is left out for a negative rate or when base and VAT are both zero. A zero rate
        // with a base stays in, so exempt amounts are listed. The three lists grow together, which
        // keeps their rows level when printed side by side.
        if (t < 0 || (base == 0 && iva == 0)) continue;
        taxas << platform::Format(t, QStringLiteral("0")) + u'%';
        bases << platform::Format(base, QStringLiteral("#,##0.00"));
        valores << platform::Format(iva, QStringLiteral("#,##0.00"));
    }
    // Each list starts with its heading, so a size of 1 means that no rate was found; the three
    // columns are then blank, headings included.
    const bool resumo = taxas.size() > 1;
    linhaActual_.insert(QStringLiteral("resumoivataxa"), resumo ? taxas.join(QStringLiteral("\r\n")) : QString());
    linhaActual_.insert(QStringLiteral("resumoivabase"), resumo ? bases.join(QStringLiteral("\r\n")) : QString());
    linhaActual_.insert(QStringLiteral("resumoivavalor"), resumo ? valores.join(QStringLiteral("\r\n")) : QString());
}

// Null counts as 0. Filler rows depend on this: their document line columns are null after the
// outer join, so IdLinhaDoc reads as 0.
double arDocCfg::numeroCampo(const QString& nome) const
{
    const QVariant v = rel_->Fields(nome);
    return v.isNull() ? 0 : DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v)).toDouble();
}

QString arDocCfg::textoCampo(const QString& nome) const
{
    const QVariant v = rel_->Fields(nome);
    return v.isNull() ? QString() : db::Recordset::textOf(v).trimmed();
}

// Answers a visibility code for the current row, or gives no value when the code means nothing in
// that band. The same number can differ by band: 11 to 13 test the currency alone in header and
// footer, but in the detail also require a product line.
std::optional<bool> arDocCfg::condicaoCodigo(int codigo, int banda) const
{
    const double pagina = numeroCampo(QStringLiteral("NumPagDoc")), total = numeroCampo(QStringLiteral("NumTotPag"));
    const double moeda = numeroCampo(QStringLiteral("MoedaDocumento"));
    if (banda == Detalhe) {
        // Line kinds, in this order: a filler row of the page, a text line, the shipping cost, a product.
        const bool vazia = numeroCampo(QStringLiteral("IdLinhaDoc")) == 0;
        const bool texto = !vazia && numeroCampo(QStringLiteral("IdProduto")) == 0;
        const bool portes = !vazia && !texto && textoCampo(QStringLiteral("RefProduto")).toUpper() == u"PORTES";
        const bool produto = !vazia && !texto && !portes;
        switch (codigo) {
        case 1: return produto;
        // Codes 11, 12 and 13 stand for MoedaDocumento 0, 1 and 2: code 12 shows the element when
        // the field is 1.
        case 11: case 12: case 13: return produto && moeda == codigo - 11;
        case 15: return texto;
        case 16: return portes;
        case 17: return produto || texto;
        case 18: return vazia;
        default: return std::nullopt;
        }
    }
    switch (codigo) {
    case 2: return pagina == total;
    case 3: return pagina != total;
    case 4:
        return !(textoCampo(QStringLiteral("Localcarga")) + textoCampo(QStringLiteral("LocalDescarga")) + textoCampo(QStringLiteral("MeioExpDocumento")))
                    .isEmpty();
    case 5: return !textoCampo(QStringLiteral("Localcarga")).isEmpty();
    case 6: return !textoCampo(QStringLiteral("LocalDescarga")).isEmpty();
    case 7: case 8: case 9: case 10:
        // Codes 7 to 10 look at VAT groups 1 to 4 and have a meaning in the footer only. They show
        // the element when the group is not in use: code 8 does so when Iva2 is zero or less.
        if (banda != Rodape) return std::nullopt;
        return numeroCampo(QStringLiteral("Iva%1").arg(codigo - 6)) <= 0;
    case 11: case 12: case 13: return moeda == codigo - 11;
    case 14: return pagina == 1;
    case 19: return pagina != 1;
    default: return std::nullopt;
    }
}

// Joins the discounts above zero into one text: 10, 0 and 5.5 give "10,00 + 5,50". Null, zero and
// negative ones leave no gap, and with none at all the text is empty.
QString arDocCfg::Descontos(const QList<QVariant>& percentagens)
{
    QString t;
    double antes = 0;
    for (int i = 0; i < percentagens.size(); ++i) {
        const QVariant& v = percentagens[i];
        const double d = v.isNull() ? 0 : DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v)).toDouble();
        if (d <= 0) continue;
        if (antes > 0) t += QStringLiteral(" + ");
        // The first discount may take six characters, enough for 100.00, and the later ones five,
        // enough for 99.99.
        t += QString::number(d, 'f', 2).left(i == 0 ? 6 : 5);
        antes += d;
    }
    return t.replace(u'.', u',');
}

// The signature is read from the report's current row but the text is stored under id, so id must
// be the document of that row; any other would store a wrong phrase for the whole run.
QString arDocCfg::certificado(qint32 id) const
{
    auto it = certificado_.find(id);
    if (it != certificado_.end()) return *it;
    const QString t = Certificado(*cn_, id, rel_->Fields(QStringLiteral("SAFT_Assinatura")).toString());
    certificado_.insert(id, t);
    return t;
}

// Gives the certification phrase from the signature, or an empty text for an unsigned document,
// which TextoLegal takes as not certified. It is static and reads nothing of a report, so it also
// serves a document that is not being laid out.
QString arDocCfg::Certificado(db::Connection& cn, qint32 id, const QString& a)
{
    if (!db::assinado(a)) return {};
    const QString chave = impressao::chaveAssinatura(a);
    // A paper document registered afterwards prints as the copy of its original.
    db::Recordset df = cn.OpenRecordset(QStringLiteral("SELECT TpDoc, SiglaDoc, SerieDoc, NumDoc FROM DocumentoSAFT WHERE IdDoc = ? AND TpTab = 0"), {id});
    // No row in DocumentoSAFT, or a query that fails, counts as type 0, and the document gets the
    // ordinary phrase made of its signature key and the program's certificate text.
    const int tp = df.ok() && !df.Eof() ? int(df.Long(QStringLiteral("TpDoc"))) : 0;
    if (tp == 0) return chave + u'-' + QString(config::empresa().CertificadoMapa()).replace(u'\'', QChar(0x00B4));
    const QChar origem = tp == 1 ? u'M' : tp == 2 ? u'D' : tp == 3 ? u'I' : u'?';
    // With SiglaDoc FT, TpDoc 1, series A and number 123 the text ends in "original-FTM A/123".
    // The number is cut at eight digits.
    return QStringLiteral("Copia do documento original-") + df.Text(QStringLiteral("SiglaDoc")).trimmed() + origem + u' '
         + df.Text(QStringLiteral("SerieDoc")).trimmed() + u'/' + QString::number(df.Long(QStringLiteral("NumDoc"))).left(8);
}

// Chooses the final sentence from the certification phrase t, which is empty when not certified,
// the SAF-T type s and the destination. The order of the tests matters: the first group of types
// gets the "não serve de fatura" ending for any destination, the second only when the destination
// is 1.
QString arDocCfg::TextoLegal(const QString& t, int s, int destino, const QString& certificadoMapa)
{
    static const QString naoFatura = QStringLiteral(" - Este documento não serve de fatura");
    const QString ou = t.isEmpty() ? QStringLiteral("Documento Não Certificado") : t;
    if (s == 12 || s == 13 || (s >= 20 && s <= 23)) return ou + naoFatura;
    if (destino != 1) return t.isEmpty() ? QStringLiteral("DOCUMENTO SEM EFICÁCIA EXTERNA - ") + certificadoMapa : t;
    if (s >= 28 && s <= 36) return ou + naoFatura;
    // A certified document of any other type prints its phrase alone. An uncertified one gives
    // "Documento Não Certificado - Este documento não serve de fatura".
    return t.isEmpty() ? ou + naoFatura : t;
}

// Sets the state, the legal phrase and the warnings for the document of the page. It leaves early,
// before any legal text is written, when there is no document, the licence is not for Portugal, or
// the issue date is unreadable or earlier than the certification date; the placeholders then keep
// their text.
void arDocCfg::textosLegais(qint32 id)
{
    report::Relatorio& r = *rel_;
    const QString meuEstado = estadoDocumento();
    if (estado_) estado_->setProperty(QStringLiteral("Caption"), meuEstado);
    if (erroCert_) erroCert_->setProperty(QStringLiteral("Caption"), meuEstado);
    // Hidden before the early exits below; otherwise the label of an internal document would stay
    // on the pages of the next one.
    if (docInterno_) docInterno_->Visible = false;
    const config::Cls2004Empresa& empresa = config::empresa();
    if (id <= 0 || empresa.LicencaPais != u"PT") return;
    const QString textoData = db::Recordset::textOf(r.Fields(QStringLiteral("DataEmiDocumento"))).trimmed();
    // The date may arrive as text in either order, depending on how the database returns it. Only
    // the first ten characters are read, so a time after the date does no harm.
    QDate emissao = QDate::fromString(textoData.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!emissao.isValid()) emissao = QDate::fromString(textoData.left(10), QStringLiteral("dd-MM-yyyy"));
    if (!emissao.isValid() || emissao < config::configBase().DtCertificacao()) return;
    const int saft = int(platform::Val(db::Recordset::textOf(r.Fields(QStringLiteral("SaftTipoDoc")))));
    const int destino = int(platform::Val(db::Recordset::textOf(r.Fields(QStringLiteral("TipoDestDocumento")))));
    const QString legal = TextoLegal(certificado(id), saft, destino, empresa.CertificadoMapa());
    // The placeholders may be in any band. Setting them all from the header means the lines and
    // the footer of the page find the phrase ready.
    for (report::Controlo* c : certificacao_) c->setProperty(QStringLiteral("Caption"), legal);
    if (erroCert_) {
        bool valida = true;
        // Types that need no validation count as valid and show no warning. For the others the
        // outcome is kept by document, so the signature is checked once and not on each page.
        if (clsCertificarDoc::GetTemValidar(saft)) {
            auto it = assinaturaValida_.find(id);
            if (it == assinaturaValida_.end()) {
                clsCertificarDoc c;
                c.AdoCn = cn_;
                // A check that cannot be made counts as failed.
                const bool v = c.ValidarCertificacao(0, long(r.Fields(QStringLiteral("IdTipoDoc")).toLongLong()),
                                                     long(r.Fields(QStringLiteral("NumDocumento")).toLongLong()))
                                   .ok();
                it = assinaturaValida_.insert(id, v);
            }
            valida = *it;
        }
        erroCert_->setProperty(QStringLiteral("Caption"), valida ? QString() : QStringLiteral("CERTIFICAÇÃO/ASSINATURA AT ESTÁ INVÁLIDA"));
    }
    // The internal-use label applies to documents issued from 1 July 2017 on; earlier ones never
    // show it, whatever their type.
    if (docInterno_ && emissao >= QDate(2017, 7, 1)) docInterno_->Visible = Brel2004Rotinas::TipoSAFTInterno(saft);
}

// Lays out one text line per fuel from a model of pieces such as "CodNC:E:10|TotalISP:D:12:0.00":
// column, alignment, width and number format. That model gives the code in 10 places followed by
// the total at the right of 12. It throws on a failed query or an unknown column, so callers must
// catch.
QString arDocCfg::ResumoCombustivel(const QString& modelo) const
{
    const QStringList pecas = modelo.split(u'|');
    if (modelo.isEmpty()) return {};
    const QString q = QStringLiteral("(CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END)");
    db::Recordset rs = cn_->OpenRecordset(
        QStringLiteral("SELECT C.CodNC, C.DescNC, C.ERnc, C.EFnc, C.MRnc, C.vSCERKLnc, C.vISPKLnc, C.vCO2KLnc, C.uCO2KLnc, "
                       "SUM(L.QuantLinhaDoc) AS QtTotalUn, MAX(C.UnidNC) AS UnidNC, SUM(L.QuantLinhaDoc * %1) AS QtTotalNc, "
                       "SUM(COALESCE(C.vISPKLnc, 0) * L.QuantLinhaDoc * %1) AS TotalISP, "
                       "SUM(COALESCE(C.vSCERKLnc, 0) * L.QuantLinhaDoc * %1) AS TotalSCER, "
                       "SUM(COALESCE(C.vCO2KLnc, 0) * L.QuantLinhaDoc * %1 / (CASE WHEN C.uCO2KLnc = 0 THEN 1 ELSE 1000 END)) AS TotalCO2 "
                       "FROM Documento AS D INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento "
                       "INNER JOIN LinhaDocNCombustivel AS C ON L.IdLinhaDoc = C.IdLinhaDoc WHERE D.IdDocumento = ? "
                       "GROUP BY D.IdDocumento, C.CodNC, C.DescNC, C.ERnc, C.EFnc, C.MRnc, C.vSCERKLnc, C.vISPKLnc, C.vCO2KLnc, C.uCO2KLnc")
            .arg(q),
        {linhaActual_.value(QStringLiteral("idDocumentoActual"))});
    if (!rs.ok()) throw std::runtime_error(rs.error().toStdString());
    QStringList linhas;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The bars are only separators and go first. Each piece is then replaced by its value
        // where it stands in the line, so the model itself fixes the order of the columns.
        QString linha = QString(modelo).remove(u'|');
        for (const QString& peca : pecas) {
            const QStringList p = peca.split(u':');
            const QString coluna = p.value(0).trimmed();
            if (!rs.HasField(coluna)) throw std::runtime_error("coluna desconhecida");
            QString v = rs.Text(coluna).trimmed();
            // The value is formatted before it is aligned, because the width applies to the text
            // that is printed. A piece of three parts is aligned without a number format, and one
            // with just the column is printed as it is.
            if (p.size() >= 4) v = platform::Format(DV2004RotinasBase::TextoParaMoeda(v).toDouble(), p[3]);
            if (p.size() >= 3) {
                const int largura = int(platform::Val(p[2]));
                const QString a = p[1].trimmed().toUpper();
                // D aligns right and C centres; any other letter, or none, aligns left.
                v = a == u"D" ? DV2004RotinasBase::AlinhaDireita(v, largura)
                  : a == u"C" ? DV2004RotinasBase::AlinhaCentro(v, largura)
                              : DV2004RotinasBase::AlinhaEsquerda(v, largura);
            }
            linha.replace(peca, v);
        }
        linhas << linha;
    }
    return linhas.join(QStringLiteral("\r\n"));
}

// Builds the query of the run from the control tables: ControloVia gives the copies and pages,
// ControloLinha the line slots. The document line is an outer join, so a slot without a line still
// yields a row, and those rows fill the page. ChavePagina breaks the pages: document 42, copy 2,
// page 3 gives 42002003, distinct as long as copies and pages stay below 1000, and the BIGINT cast
// gives it room.
QString arDocCfg::sqlDados() const
{
    QString sql = QStringLiteral(
        "SELECT BaseDoc.*, L.*, T.CodTipoDoc, T.DesTipoDoc, T.SAFTTipoDoc AS SaftTipoDoc, BaseDoc.IdDocumento AS idDocumentoActual, ControloVia.NumViaDoc, "
        "ControloVia.NumPagDoc, ControloVia.NumTotPag, ControloLinha.NumLinhaDoc AS NumSlot, "
        "(CAST(BaseDoc.IdDocumento AS BIGINT) * 1000000 + ControloVia.NumViaDoc * 1000 + ControloVia.NumPagDoc) AS ChavePagina, "
        // The layouts' derived columns; a filler row (no document line) gets blanks and zeros.
        "ControloVia.IdDocumento AS CtrIdDocumento, ControloLinha.NumLinhaDoc AS NumOrdLinha, "
        ) + ControloImpressao::DescricaoVia(ControloImpressao::MarcaDaCorrida(QStringLiteral("BaseDoc.PrintDoc"), QStringLiteral("BaseDoc.IdDocumento"), job_->Originais())) + QStringLiteral(" AS DescViaDoc, "
        "(BaseDoc.TotIli - BaseDoc.TotDesc) AS TotLiq, (BaseDoc.TotIliMd - BaseDoc.TotDescMd) AS TotLiqMd, "
        "BaseMO.CodMoeda, BaseMO.DescMoeda, L.IdProduto AS NumProduto, BArm.CodArmazem, BArm.DescArmazem, "
        "BVend.CodVendedor, BVend.NomeVendedor, BaseProd.PesoUnidProduto, BaseProd.DimYproduto, BaseProd.DimZProduto, T.DescFimDoc, "
        "PA.RefProduto AS RefAssociada, PA.DescProduto AS DescAssociada, PA.UnidProduto AS UniAssociada, "
        "(L.LiquidoLinhaDoc - L.CustosAdicLinhaDoc) AS LiquidoLinha, (L.ILiquidoLinhaDoc - L.CustosAdicLinhaDoc) AS IliquidoLinha, "
        // The financial discount as the document keeps it; the rest of the discount is commercial.
        "BaseDoc.TotDescFinDoc AS DescFinanceiro, BaseDoc.TotIvaFinDoc AS IvaDescFinanceiro, BaseDoc.PDescFinDoc AS PercDescFin, "
        "(BaseDoc.TotDesc - BaseDoc.TotDescFinDoc) AS DescComercial, BaseDoc.TotDescFinDocMd AS DescFinanceiroMd, "
        "BaseDoc.TotIvaFinDocMd AS IvaDescFinanceiroMd, (BaseDoc.TotDescMd - BaseDoc.TotDescFinDocMd) AS DescComercialMd, "
        "(CASE WHEN BaseDoc.MercCeeDoc = 3 THEN 'Iva devido pelo adquirente' ELSE '' END) AS MsgIva, "
        "COALESCE(DF.TpDoc, 0) AS UseSaftDoc, '' AS CodDocSaft, BaseDoc.SAFT_TxtNo AS InvoiceNo, "
        "(CASE WHEN COALESCE(L.NumElemLinhaDoc, 0) * COALESCE(L.DimYLinhaDoc, 0) > 0 THEN 1 ELSE 0 END) AS TemMedidas, "
        "BaseDoc.CodPaisDocumento AS CodigoPais, "
        "(CASE WHEN TRIM(COALESCE(BaseDoc.DataDocumento, '')) = '' THEN BaseDoc.DataEmiDocumento ELSE BaseDoc.DataDocumento END) AS DataDocPapel, "
        "COALESCE(LC.CodNC, '') AS CodNC_lin, COALESCE(LC.DescNC, '') AS DescNC_lin, COALESCE(LC.ERnc, 0) AS ERnc_lin, "
        "COALESCE(LC.EFnc, 0) AS EFnc_lin, COALESCE(LC.MRnc, 0) AS MRnc_lin, COALESCE(LC.vISPKLnc, 0) AS vISPKLnc_Lin, "
        "COALESCE(LC.vSCERKLnc, 0) AS vSCERKLnc_lin, COALESCE(LC.vCO2KLnc, 0) AS vCO2KLnc_lin, COALESCE(LC.uCO2KLnc, 0) AS uCO2KLnc_lin, "
        "(CASE WHEN TRIM(COALESCE(LC.UnidNC, '')) <> '' THEN LC.UnidNC ELSE BaseProd.UnidProduto END) AS UnidNC_lin, "
        "(CASE WHEN COALESCE(LC.QtNC, 0) = 0 THEN L.QuantLinhaDoc ELSE L.QuantLinhaDoc * LC.QtNC END) AS QtNC_Lin, "
        "(COALESCE(LC.vISPKLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * (CASE WHEN COALESCE(LC.QtNC, 0) = 0 THEN 1 ELSE LC.QtNC END)) AS TotalISP_Lin, "
        "(COALESCE(LC.vSCERKLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * (CASE WHEN COALESCE(LC.QtNC, 0) = 0 THEN 1 ELSE LC.QtNC END)) AS TotalSCER_Lin, "
        "(COALESCE(LC.vCO2KLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * (CASE WHEN COALESCE(LC.QtNC, 0) = 0 THEN 1 ELSE LC.QtNC END) "
        "/ (CASE WHEN LC.uCO2KLnc = 0 THEN 1 ELSE 1000 END)) AS TotalCO2_Lin "
        "FROM ControloVia INNER JOIN Documento AS BaseDoc ON ControloVia.IdDocumento = BaseDoc.IdDocumento "
        "INNER JOIN TipoDocumento AS T ON BaseDoc.IdTipoDoc = T.IdTipoDoc "
        "INNER JOIN ControloLinha ON ControloLinha.TipoDoc = 0 AND ControloLinha.IdDocumento = BaseDoc.IdDocumento "
        "AND ControloLinha.NumPagLinha = ControloVia.NumPagDoc AND ControloLinha.ExecucaoImp = ControloVia.ExecucaoImp "
        "LEFT JOIN LinhaDocumento AS L ON L.IdDocumento = BaseDoc.IdDocumento AND L.NumLinhaDoc = ControloLinha.NumLinhaDoc ");
    // The entity's code column depends on the job, so it is slipped in after NumSlot by replacing
    // that piece of the text. If the piece above is reworded, this one must follow, or the column
    // silently disappears from the query.
    sql.replace(QStringLiteral("ControloLinha.NumLinhaDoc AS NumSlot, "), QStringLiteral("ControloLinha.NumLinhaDoc AS NumSlot, E.") + job_->CodEntidade() + QStringLiteral(", "));
    // The entity and the signature record, which the job's filter may also test.
    sql += QStringLiteral("LEFT JOIN %1 AS E ON BaseDoc.IdEntidade = E.%2 ").arg(job_->TabelaEntidade(), job_->LigaEntidade());
    sql += QStringLiteral("LEFT JOIN DocumentoSign AS DS ON BaseDoc.IdDocumento = DS.IdDoc AND DS.Tipo = 0 ");
    sql += QStringLiteral("LEFT JOIN Armazem AS BArm ON BaseDoc.IdArmazemRef = BArm.IdArmazem "
                          "LEFT JOIN Vendedor AS BVend ON BaseDoc.IdVendedor = BVend.IdVendedor "
                          "LEFT JOIN Produto AS BaseProd ON L.IdProduto = BaseProd.IdProduto "
                          "LEFT JOIN %1 AS BaseMO ON BaseDoc.IdMoedaDocumento = BaseMO.IdMoeda "
                          "LEFT JOIN Produto AS PA ON L.IdAssLinhaDoc = PA.IdProduto "
                          "LEFT JOIN DocumentoSAFT AS DF ON BaseDoc.IdDocumento = DF.IdDoc AND DF.TpTab = 0 "
                          "LEFT JOIN LinhaDocNCombustivel AS LC ON L.IdLinhaDoc = LC.IdLinhaDoc ")
               .arg(QStringLiteral("Moeda")); // the currencies' table name
    // Whether each entity prints this type of document.
    sql += ControloImpressao::JuncaoEntidade(QStringLiteral("BaseDoc.IdEntidade"), job_->TipoDocumento);
    // The conditions added below start with AND, so they count on this text to have opened the
    // WHERE, and the joins must all come before it.
    sql += job_->SqlWHERE;
    if (job_->TipoDocumento) sql += QStringLiteral(" AND BaseDoc.IdTipoDoc = ") + QString::number(job_->TipoDocumento);
    // In spite of their names these limits apply to the copy number, NumViaDoc. With -1 in either
    // of them all copies are taken.
    if (job_->PaginaInicial != -1 && job_->PaginaFinal != -1)
        sql += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(job_->PaginaInicial).arg(job_->PaginaFinal);
    if (job_->Controlo) sql += QStringLiteral(" AND ") + ControloImpressao::RegraEntidade(QStringLiteral("T"));
    // The order has to keep the rows of one ChavePagina together, as a new page starts whenever
    // that value changes.
    sql += job_->SQLOrder;
    return sql;
}

// Runs the report over the query. Formatting happens inside r.Run, through the handlers that
// Prepara installed.
platform::Resultado arDocCfg::Run()
{
    report::Relatorio& r = *rel_;
    r.DataControl.Connection = cn_;
    r.DataControl.Source = sqlDados();
    const platform::Resultado corrida = r.Run();
    // A failure kept while formatting takes precedence over the engine's own result, so a run that
    // reached its last page still fails if a QR code or a condition could not be worked out.
    if (!falha_) return falha_;
    return corrida;
}

// Keeps the first failure of the run and ignores the later ones, which are often its consequence.
// It returns the one kept, so the caller may get back an earlier failure than the one it passed.
const platform::Resultado& arDocCfg::guardaFalha(platform::Resultado falha) const
{
    if (falha_) falha_ = std::move(falha);
    return falha_;
}
