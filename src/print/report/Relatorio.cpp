/*
 * Lays a report out: reads rows from a recordset or the FetchData event, breaks them into groups,
 * and turns sections into page items. Run drives it all; coloca places one section and calls
 * novaPagina when it doesn't fit, which in turn closes the old page and places headers through
 * coloca again. They share y_ (the next free height), limite_ (where the body must stop) and
 * atual_ (the page being filled). The first failure sets falhou_, which stops further placing.
 * Finished pages are kept compressed, in memory or in a temporary file, and unpacked by page().
 */
#include "print/report/Relatorio.h"
#include "print/report/CompressorPaginas.h"
#include "print/report/Controlos.h"
#include "db/Connection.h"
#include "platform/MotivoFalha.h"

#include <QPageSize>

namespace report {

namespace {
bool relatorioIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A finished page as it is kept: packed and compressed (its texts and boxes repeat from item to
// item), the buffer cut to what it holds.
QByteArray relatorioGuarda(const Pagina& p, CompressorPaginas* c)
{
    if (c) return c->guarda(p);
    QByteArray b = qCompress(codificaPagina(p), 1);
    b.squeeze();
    return b;
}

// Reads what both branches of relatorioGuarda produce, so the compressor's output must stay in the
// format qUncompress expects.
Pagina relatorioLe(const QByteArray& b) { return descodificaPagina(qUncompress(b)); }
} // namespace

Relatorio::Relatorio()
    : cabRel_(std::make_unique<Seccao>(TipoSeccao::CabecalhoRelatorio, QStringLiteral("ReportHeader")))
    , cabPag_(std::make_unique<Seccao>(TipoSeccao::CabecalhoPagina, QStringLiteral("PageHeader")))
    , detalhe_(std::make_unique<Seccao>(TipoSeccao::Detalhe, QStringLiteral("Detail")))
    , rodPag_(std::make_unique<Seccao>(TipoSeccao::RodapePagina, QStringLiteral("PageFooter")))
    , rodRel_(std::make_unique<Seccao>(TipoSeccao::RodapeRelatorio, QStringLiteral("ReportFooter")))
{
    // Index 0 must hold the default style: new items start with it, and estilo() falls back to it
    // when the table is full.
    estilos_.push_back(Estilo());
}

Relatorio::~Relatorio()
{
    if (Terminate) Terminate();
}

// Groups nest in the order they are added, the first outermost. A name starting with GH gets its
// footer named to match: "GH1" gives "GF1", while "Cliente" gives "ClienteFooter". The header
// returned stays where it is when more groups are added, since the list holds pointers.
Seccao& Relatorio::AddGroup(const QString& nome, const QString& campo)
{
    auto cab = std::make_unique<Seccao>(TipoSeccao::CabecalhoGrupo, nome);
    cab->DataField = campo;
    auto rod = std::make_unique<Seccao>(TipoSeccao::RodapeGrupo, nome.startsWith(QLatin1String("GH")) ? QStringLiteral("GF") + nome.mid(2) : nome + QStringLiteral("Footer"));
    grupos_.emplace_back(std::move(cab), std::move(rod));
    return *grupos_.back().first;
}

Seccao* Relatorio::Section(const QString& nome) const
{
    for (Seccao* s : {cabRel_.get(), cabPag_.get(), detalhe_.get(), rodPag_.get(), rodRel_.get()})
        if (s->Name.compare(nome, Qt::CaseInsensitive) == 0) return s;
    for (const auto& [c, r] : grupos_) {
        if (c->Name.compare(nome, Qt::CaseInsensitive) == 0) return c.get();
        if (r->Name.compare(nome, Qt::CaseInsensitive) == 0) return r.get();
    }
    return nullptr;
}

QSizeF Relatorio::tamanhoPapel() const
{
    // A point is 20 twips: A4 at 595 x 842 points gives 11900 x 16840, swapped for landscape.
    const QSizeF p = PaperSize.size(QPageSize::Point) * 20;
    return Orientation == QPageLayout::Landscape ? p.transposed() : p;
}

double Relatorio::larguraImpressao() const
{
    return PrintWidth > 0 ? PrintWidth : tamanhoPapel().width() - LeftMargin - RightMargin;
}

bool Relatorio::setProperty(const QString& n, const QVariant& v)
{
    if (relatorioIgual(n, "LeftMargin")) LeftMargin = v.toDouble();
    else if (relatorioIgual(n, "RightMargin")) RightMargin = v.toDouble();
    else if (relatorioIgual(n, "TopMargin")) TopMargin = v.toDouble();
    else if (relatorioIgual(n, "BottomMargin")) BottomMargin = v.toDouble();
    else if (relatorioIgual(n, "PrintWidth")) PrintWidth = v.toDouble();
    else if (relatorioIgual(n, "Orientation")) Orientation = v.toInt() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    else if (relatorioIgual(n, "Title")) Title = v.toString();
    else if (relatorioIgual(n, "PaperSize")) {
        // A number is taken as a Qt PageSizeId, a text as one of the four names below. Anything
        // else returns false and leaves the paper as it was.
        bool numero = false;
        const int id = v.toInt(&numero);
        if (numero) {
            if (id < 0 || id > QPageSize::LastPageSize) return false;
            PaperSize = QPageSize(QPageSize::PageSizeId(id));
        } else {
            const QString t = v.toString().trimmed().toUpper();
            if (t == u"A4") PaperSize = QPageSize(QPageSize::A4);
            else if (t == u"A5") PaperSize = QPageSize(QPageSize::A5);
            else if (t == u"A3") PaperSize = QPageSize(QPageSize::A3);
            else if (t == u"LETTER") PaperSize = QPageSize(QPageSize::Letter);
            else return false;
        }
    } else return false;
    return true;
}

// Gives a reference into the cache itself. A later call with a new name inserts and may move the
// entries, so use the result at once rather than hold it.
const QString& Relatorio::minuscula(const QString& nome) const
{
    // The same few names are asked for row after row: each is lowered once.
    auto it = minusculas_.constFind(nome);
    if (it == minusculas_.cend()) it = minusculas_.insert(nome, nome.toLower());
    return *it;
}

QVariant Relatorio::Fields(const QString& nome) const
{
    // An unknown name gives an empty string, not an invalid variant.
    return campos_.value(minuscula(nome), QString());
}

void Relatorio::SetField(const QString& nome, const QVariant& valor)
{
    (carga_ ? *carga_ : campos_).insert(nome.toLower(), valor);
}

// Levels are split at backslashes and empty ones dropped, so a leading backslash adds no level.
// Page and height are provisional: when called from a section's Format event, the section may
// still move to another page, and coloca or colocaColunas then writes the final values.
void Relatorio::TOCAdd(const QString& caminho)
{
    EntradaIndice e;
    e.niveis = caminho.split(u'\\', Qt::SkipEmptyParts);
    e.pagina = std::max(1, PageNumber());
    e.y = y_;
    indice_.push_back(std::move(e));
}

uint16_t Relatorio::estilo(const Estilo& e)
{
    // Few styles per report; the last one used is the likeliest.
    for (size_t i = estilos_.size(); i-- > 0;)
        if (estilos_[i] == e) return uint16_t(i);
    // An item keeps its style index in 16 bits; past this size new styles print as the default
    // one.
    if (estilos_.size() >= 65535) return 0;
    estilos_.push_back(e);
    return uint16_t(estilos_.size() - 1);
}

int Relatorio::recurso(Recurso r)
{
    recursos_.push_back(std::move(r));
    return int(recursos_.size() - 1);
}

// Keeps the first failure and calls Error once; later ones are dropped, so a consequence can't
// hide its cause. A result that says ok still fails the run, with a general message.
void Relatorio::falha(platform::Resultado r)
{
    if (falhou_) return;
    falhou_ = true;
    falha_ = r.ok() ? platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O relatório falhou")) : std::move(r);
    if (Error) Error(falha_.paraRegisto());
}

void Relatorio::falha(const QString& mensagem)
{
    falha(platform::Resultado::falha(platform::Falha::Motor, mensagem));
}

bool Relatorio::abreDados()
{
    if (DataControl.Connection && !DataControl.Source.trimmed().isEmpty()) {
        try {
            db::Recordset rs = DataControl.Connection->OpenRecordset(DataControl.Source);
            if (!rs.ok()) {
                const platform::Resultado r = rs.error().isEmpty() ? DataControl.Connection->ultimaFalha() : platform::falhaDaMensagem(platform::Falha::Motor, rs.error());
                falha(r.comContexto(QStringLiteral("A consulta do relatório falhou")));
                return false;
            }
            DataControl.Recordset = std::move(rs);
        } catch (const db::DbError& e) {
            falha(e.resultado().comContexto(QStringLiteral("A consulta do relatório falhou")));
            return false;
        }
    }
    // A recordset may have been read through before; without this a second Run could start at its
    // end.
    if (DataControl.Recordset) DataControl.Recordset->MoveFirst();
    return true;
}

// Fills linha with the next row, under lower-case names, and returns false when there is none. The
// recordset is moved on after reading, so it stands one row ahead of campos_ while that row is
// being printed.
bool Relatorio::lerLinha(QHash<QString, QVariant>& linha)
{
    if (DataControl.Recordset) {
        db::Recordset& rs = *DataControl.Recordset;
        if (rs.Eof()) {
            linha.clear();
            return false;
        }
        const int n = rs.FieldCount();
        if (int(nomesLinha_.size()) != n) {
            nomesLinha_.clear();
            for (int i = 0; i < n; ++i) nomesLinha_.push_back(rs.FieldName(i).toLower());
        }
        // The row before held the same names: its values are replaced where they stand.
        bool mesmos = linha.size() == n;
        // Two columns whose names differ only in case share one entry, so the size differs from n
        // and the row is rebuilt, the later column winning. A field that an event added with
        // SetField also changes the size, and the rebuild drops it.
        for (int i = 0; i < n && mesmos; ++i) {
            auto it = linha.find(nomesLinha_[size_t(i)]);
            if (it == linha.end()) mesmos = false;
            else *it = rs.Value(i);
        }
        if (!mesmos) {
            linha.clear();
            for (int i = 0; i < n; ++i) linha.insert(nomesLinha_[size_t(i)], rs.Value(i));
        }
        rs.MoveNext();
        return true;
    }
    linha.clear();
    if (!FetchData) return false;
    bool eof = false;
    // Sends SetField to the row being read instead of campos_, which still holds the previous row
    // for the group footers. When the event sets eof, fields it filled in that same call are not
    // printed.
    carga_ = &linha;
    FetchData(eof);
    carga_ = nullptr;
    return !eof;
}

// The key of group g joins the values of groups 0 to g, so a change in an outer group also breaks
// the inner ones. The separator keeps "AB","C" apart from "A","BC".
QString Relatorio::chave(const QHash<QString, QVariant>& linha, int g) const
{
    QString k;
    for (int i = 0; i <= g; ++i) k += db::Recordset::textOf(linha.value(minuscula(grupos_[size_t(i)].first->DataField))) + QChar(0x1f);
    return k;
}

// Finds the summary fields and decides what clears each: a group index, the page, or nothing
// before the next Run (-1). A named SummaryGroup wins over the section's own group, but a grand
// total overrides both. Fields in the detail belong to the innermost group. Page number fields are
// left out.
void Relatorio::preparaSumarios()
{
    sumarios_.clear();
    auto junta = [&](Seccao& s, int grupoSeccao) {
        for (int i = 0; i < s.ControlCount(); ++i) {
            auto* f = dynamic_cast<Field*>(s.Control(i));
            if (!f || !f->eSumario() || f->ePagina()) continue;
            f->acumulado = {};
            int g = -1;
            bool pagina = false;
            if (!f->SummaryGroup.isEmpty()) {
                for (size_t k = 0; k < grupos_.size(); ++k)
                    if (grupos_[k].first->Name.compare(f->SummaryGroup, Qt::CaseInsensitive) == 0) g = int(k);
            } else if (f->SummaryType == TipoSumario::Grupo || f->SummaryRunning == SumarioCorrido::Grupo) g = grupoSeccao;
            if (f->SummaryType == TipoSumario::Pagina) pagina = true;
            if (f->SummaryType == TipoSumario::Geral || (f->SummaryType == TipoSumario::Nenhum && f->SummaryRunning == SumarioCorrido::Todos)) g = -1;
            sumarios_.push_back({f, g, pagina});
        }
    };
    const int interior = int(grupos_.size()) - 1;
    for (Seccao* s : {cabRel_.get(), cabPag_.get(), rodPag_.get(), rodRel_.get()}) junta(*s, -1);
    junta(*detalhe_, interior);
    for (size_t k = 0; k < grupos_.size(); ++k) {
        junta(*grupos_[k].first, int(k));
        junta(*grupos_[k].second, int(k));
    }
}

// Adds the current row to the page totals or to the others, as pagina says. The two are apart
// because a row's page is known only once its detail is being placed.
void Relatorio::acumula(bool pagina)
{
    for (Sumario& s : sumarios_) {
        if (s.pagina != pagina) continue;
        // Without a field the row is worth 1, so a sum over no field counts rows.
        const QVariant v = s.campo->DataField.isEmpty() ? QVariant(1) : campos_.value(minuscula(s.campo->DataField));
        // Counted before the null check below, so rows with a null field count too.
        if (s.campo->SummaryFunc == FuncaoSumario::Conta) {
            s.campo->acumulado.junta(1);
            continue;
        }
        if (!v.isValid() || v.isNull()) continue;
        if (s.campo->SummaryFunc == FuncaoSumario::ContaDistinta) {
            s.campo->acumulado.distintos.insert(db::Recordset::textOf(v));
            continue;
        }
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok) d = db::Recordset::currencyOf(v).toDouble();
        s.campo->acumulado.junta(d);
    }
}

// Clears group g and those inside it. With three groups, zeraGrupo(1) clears 1 and 2 but leaves
// group 0, report totals and page totals.
void Relatorio::zeraGrupo(int g)
{
    for (Sumario& s : sumarios_)
        if (s.grupo >= g && s.grupo >= 0 && !s.pagina) s.campo->acumulado = {};
}

void Relatorio::guardaAtual()
{
    if (!temAtual_) return;
    Registo r;
    r.dados = relatorioGuarda(atual_, compressor_.get());
    // Over the memory allowance the page goes to the end of the temporary file. If the file can't
    // be opened or written in full, the page stays in memory, so a full disk doesn't lose it.
    if (emMemoria_ + r.dados.size() > MemoriaPaginas) {
        if (!ficheiro_) {
            ficheiro_ = std::make_unique<QTemporaryFile>();
            if (!ficheiro_->open()) ficheiro_.reset();
        }
        if (ficheiro_ && ficheiro_->seek(ficheiro_->size()) && ficheiro_->write(r.dados) == r.dados.size()) {
            r.pos = ficheiro_->size() - r.dados.size();
            r.tam = qint32(r.dados.size());
            r.dados = QByteArray();
        }
    }
    emMemoria_ += r.dados.size();
    guardadas_.push_back(std::move(r));
    atual_.itens.clear();
    temAtual_ = false;
}

void Relatorio::limpaPaginas()
{
    guardadas_.clear();
    atual_.itens.clear();
    temAtual_ = false;
    ficheiro_.reset();
    emMemoria_ = 0;
    cache_.itens.clear();
    cacheIndice_ = -1;
}

// The page being filled is returned directly; others are unpacked into a single cache. A reference
// got here for a stored page changes content when another stored page is asked for, so copy what
// must outlast that. A negative pos means the bytes are in memory.
const Pagina& Relatorio::page(int i) const
{
    if (temAtual_ && i == int(guardadas_.size())) return atual_;
    if (i == cacheIndice_) return cache_;
    const Registo& r = guardadas_.at(size_t(i));
    if (r.pos < 0) cache_ = relatorioLe(r.dados);
    else if (ficheiro_ && ficheiro_->seek(r.pos)) cache_ = relatorioLe(ficheiro_->read(r.tam));
    else cache_ = Pagina();
    cacheIndice_ = i;
    return cache_;
}

void Relatorio::AcrescentaTexto(int i, const QRectF& r, const QString& texto, const Estilo& e)
{
    if (i < 0 || i >= PageCount()) return;
    ItemPagina item;
    item.tipo = ItemPagina::Texto;
    item.estilo = estilo(e);
    item.r = r;
    item.texto = texto;
    if (temAtual_ && i == int(guardadas_.size())) {
        atual_.itens.push_back(std::move(item));
        return;
    }
    Pagina p = page(i);
    p.itens.push_back(std::move(item));
    // Kept in memory from now on: a page of the temporary file is not rewritten in place.
    Registo& reg = guardadas_.at(size_t(i));
    reg.dados = relatorioGuarda(p, nullptr);
    emMemoria_ += reg.dados.size();
    reg.pos = -1;
    reg.tam = 0;
    // The cache may hold this page without the new text; it must be unpacked again.
    cacheIndice_ = -1;
}

void Relatorio::fechaPagina()
{
    if (!temAtual_) return;
    if (rodPag_->Visible && (rodPag_->Height > 0 || rodPag_->ControlCount())) {
        // The footer has a fixed place at the foot, however little the body used: 16840 less a
        // 1000 margin and a 300 footer puts it at 15540.
        y_ = tamanhoPapel().height() - BottomMargin - rodPag_->Height;
        limite_ = 1e18;
        coloca(*rodPag_);
    }
    // Cleared after the footer, which prints these totals.
    for (Sumario& s : sumarios_)
        if (s.pagina) s.campo->acumulado = {};
}

// Closes and stores the current page, then starts the next with its header and the repeated
// headers of the open groups. The footer has to be placed before guardaAtual empties the page.
// AoPaginar may cancel here, so callers check falhou_ afterwards.
void Relatorio::novaPagina()
{
    fechaPagina();
    guardaAtual();
    colunas_ = false;
    temAtual_ = true;
    if (AoPaginar && !AoPaginar(PageCount())) {
        falha(platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("Relatório cancelado")));
        return;
    }
    quebraPendente_ = false;
    y_ = TopMargin;
    limite_ = 1e18;
    corpo_ = y_;
    coloca(*cabPag_);
    // The body must stop where fechaPagina will put the footer.
    limite_ = tamanhoPapel().height() - BottomMargin - (rodPag_->Visible ? rodPag_->Height : 0);
    corpo_ = y_;
    if (PageCount() == 1 && !aCorrer_) {
        // The report header follows the first page's header (it is body: it may break pages).
        aCorrer_ = true;
        coloca(*cabRel_);
        aCorrer_ = false;
        return;
    }
    for (size_t g = 0; g < grupos_.size() && !falhou_; ++g) {
        Seccao& c = *grupos_[g].first;
        if (aCorrer_ && g < gruposAbertos_.size() && gruposAbertos_[g] && c.RepeatStyle == 1 && PageCount() > 1) {
            // Tells coloca not to honour this header's own page break before it, which would start
            // a page from within a new page.
            c.repetido_ = true;
            coloca(c);
            c.repetido_ = false;
        }
    }
    corpo_ = y_;
}

// Places one section at y_, over as many pages as it needs. Controls are bound first, so Format
// sees the row's values and can change them; they are then prepared, which settles their heights,
// and finally placed piece by piece. Returns false when the run has failed. A hidden section takes
// no room, but its Format event has still run.
bool Relatorio::coloca(Seccao& s)
{
    if (falhou_) return false;
    for (const auto& c : s.controlos_) c->Liga(*this);
    const size_t indiceAntes = indice_.size();
    if (s.Format) s.Format(s);
    if (!s.Visible) return true;
    double altura = s.Height;
    std::vector<double> quebras;
    std::vector<const RichText*> ricos;
    for (const auto& c : s.controlos_) {
        if (!c->Visible) continue;
        if (platform::Resultado r = c->Prepara(*this); !r) {
            falha(std::move(r));
            return false;
        }
        if (dynamic_cast<PageBreak*>(c.get())) quebras.push_back(c->Top);
        else if (s.CanGrow) altura = std::max(altura, c->Top + c->AlturaFinal());
        if (auto* r = dynamic_cast<const RichText*>(c.get())) {
            ricos.push_back(r);
            for (double q : r->Quebras()) quebras.push_back(r->Top + q);
        }
    }
    std::sort(quebras.begin(), quebras.end());
    // Breaks less than a twip apart count as one, or rounding would leave an empty page between
    // them: 500, 500.4 and 900 become 500 and 900.
    quebras.erase(std::unique(quebras.begin(), quebras.end(), [](double a, double b) { return b - a < 1; }), quebras.end());
    const bool corpo = s.tipo() != TipoSeccao::CabecalhoPagina && s.tipo() != TipoSeccao::RodapePagina;
    if (s.tipo() == TipoSeccao::Detalhe && s.ColumnCount > 1) return colocaColunas(s, altura, indiceAntes);
    if (corpo) colunas_ = false; // what follows the columns goes below the tallest one
    // NewPage bit 1 breaks before the section, bit 2 after it. A break is skipped on a page with
    // no body yet, so it leaves no blank page.
    if (corpo && !s.repetido_ && ((s.NewPage & 1) || quebraPendente_) && temCorpo()) novaPagina();
    if (corpo) quebraPendente_ = false;
    if (falhou_) return false;
    if (s.BeforePrint) s.BeforePrint(s);
    if (falhou_) return false; // the event failed the run
    // The section in pieces: at its page breaks (controls and rich text), and where a piece
    // taller than what a page holds must go on (rich text cut between its lines).
    double inicio = 0;
    size_t k = 0;
    bool primeiraPeca = true;
    for (;;) {
        // A section 1000 high with a break at 400 goes in two pieces, 0 to 400 and 400 to 1000,
        // with a new page between. A break below the section counts as one at its foot.
        const double alvo = k < quebras.size() ? std::clamp(quebras[k], inicio, altura) : altura;
        double fim = alvo;
        // First try a fresh page; the piece is cut only if it doesn't fit there either. The half
        // twip absorbs rounding.
        if (corpo && y_ + (fim - inicio) > limite_ + 0.5 && temCorpo()) {
            novaPagina();
            if (falhou_) return false;
        }
        if (corpo && y_ + (fim - inicio) > limite_ + 0.5) {
            // With y_ at 1440 and the limit at 15540, 14100 twips fit. If that falls inside a line
            // of rich text, the cut moves up to the line's start and the rest goes on the next
            // page.
            double corte = inicio + std::max(0.0, limite_ - y_);
            for (const RichText* r : ricos)
                if (r->Top < corte && r->Top + r->AlturaFinal() > corte) {
                    const double linha = r->Top + r->CorteLinha(corte - r->Top);
                    if (linha > inicio + 1) corte = std::min(corte, linha);
                }
            if (corte > inicio + 1) fim = corte; // else a single line taller than the page: it goes whole
        }
        // Counted after the page is chosen: novaPagina prints and clears the page totals, so
        // counting earlier would charge the row to the page it left.
        if (paginaPorSomar_ && s.tipo() == TipoSeccao::Detalhe) {
            paginaPorSomar_ = false;
            acumula(true);
        }
        const bool ultimo = fim >= altura - 0.01 && k >= quebras.size();
        // Control positions count from the section's top, so the origin moves up by what is
        // already placed: with inicio 400 and y_ 1440, a control at 500 lands at 1540. The last
        // piece has no lower cut, so controls below the section's height still print.
        Disposicao d{*this, atual_.itens, LeftMargin, y_ - inicio, ultimo ? 1e18 : fim, inicio};
        for (const auto& c : s.controlos_) {
            if (!c->Visible || dynamic_cast<PageBreak*>(c.get())) continue;
            // Rich text is placed in each piece it overlaps; other controls go whole into the
            // piece where their top falls.
            if (dynamic_cast<const RichText*>(c.get())) {
                if (c->Top + c->AlturaFinal() <= inicio + 0.5 || c->Top >= d.corte - 0.5) continue;
            } else if (c->Top < inicio - 0.5 || c->Top >= d.corte - 0.5) continue;
            c->Coloca(d);
        }
        if (primeiraPeca)
            for (size_t i = indiceAntes; i < indice_.size(); ++i) {
                indice_[i].pagina = PageNumber();
                indice_[i].y = y_;
            }
        primeiraPeca = false;
        y_ += fim - inicio;
        inicio = fim;
        if (k < quebras.size() && fim >= alvo - 0.01) {
            ++k; // a page break reached
            if (k >= quebras.size() && inicio >= altura - 0.01) {
                quebraPendente_ = true; // at the section's foot: the next section starts the page
                break;
            }
        } else if (inicio >= altura - 0.01) break;
        novaPagina();
        if (falhou_) return false;
    }
    if (corpo && (s.NewPage & 2)) quebraPendente_ = true;
    return true;
}

// Direction 1 fills across, then down; otherwise a column is filled to the limit before the next.
// fundoColunas_ keeps the lowest point reached, and y_ follows it so that later sections start
// below.
bool Relatorio::colocaColunas(Seccao& s, double altura, size_t indiceAntes)
{
    // One row of a detail laid out in columns: kept whole, never split across pages.
    const int n = s.ColumnCount;
    // Adding one spacing makes n equal steps: width 10000, spacing 200 and three columns give
    // 3400, so columns start at 0, 3400 and 6800 and are 3200 wide.
    const double passo = (larguraImpressao() + s.ColumnSpacing) / n;
    if (((s.NewPage & 1) || quebraPendente_) && temCorpo()) novaPagina();
    quebraPendente_ = false;
    if (falhou_) return false;
    auto comeca = [&] {
        colunas_ = true;
        coluna_ = 0;
        topoColunas_ = yColuna_ = fundoColunas_ = y_;
    };
    if (!colunas_) comeca();
    if (s.ColumnDirection == 1) {
        if (coluna_ >= n) {
            coluna_ = 0;
            yColuna_ = fundoColunas_;
        }
        // Checked at the first column, so one line of cells isn't split between pages.
        if (coluna_ == 0 && yColuna_ + altura > limite_ + 0.5 && temCorpo()) {
            novaPagina();
            if (falhou_) return false;
            // novaPagina ended the columns; their top must be taken again below the new page's
            // headers.
            comeca();
        }
    } else if (yColuna_ + altura > limite_ + 0.5) {
        // The next column helps only if this one already holds something; an empty one has the
        // same room.
        if (yColuna_ > topoColunas_ + 0.5 && coluna_ + 1 < n) {
            ++coluna_;
            yColuna_ = topoColunas_;
        } else if (temCorpo()) {
            novaPagina();
            if (falhou_) return false;
            comeca();
        }
    }
    if (paginaPorSomar_) {
        paginaPorSomar_ = false;
        acumula(true);
    }
    if (s.BeforePrint) s.BeforePrint(s);
    if (falhou_) return false;
    Disposicao d{*this, atual_.itens, LeftMargin + coluna_ * passo, yColuna_, 1e18, 0};
    for (const auto& c : s.controlos_)
        if (c->Visible && !dynamic_cast<PageBreak*>(c.get())) c->Coloca(d);
    for (size_t i = indiceAntes; i < indice_.size(); ++i) {
        indice_[i].pagina = PageNumber();
        indice_[i].y = yColuna_;
    }
    fundoColunas_ = std::max(fundoColunas_, yColuna_ + altura);
    if (s.ColumnDirection == 1) ++coluna_;
    else yColuna_ += altura;
    y_ = fundoColunas_;
    if (s.NewPage & 2) quebraPendente_ = true;
    return true;
}

// Runs the report from the start, dropping the previous pages, styles and resources. On failure
// the partial pages are dropped too and the first failure is returned.
platform::Resultado Relatorio::Run()
{
    limpaPaginas();
    recursos_.clear();
    indice_.clear();
    estilos_.assign(1, Estilo());
    falha_ = {};
    falhou_ = false;
    quebraPendente_ = false;
    colunas_ = false;
    campos_.clear();
    gruposAbertos_.assign(grupos_.size(), false);
    compressor_ = std::make_unique<CompressorPaginas>();
    auto termina = [&](bool ok) -> platform::Resultado {
        aCorrer_ = false;
        compressor_.reset();
        // Rows read from the source are not kept once laid out: the pages hold what they show,
        // and a Run again reads the source again.
        if (DataControl.Connection && !DataControl.Source.trimmed().isEmpty()) DataControl.Recordset.reset();
        if (!ok) {
            limpaPaginas();
            recursos_.clear();
            indice_.clear();
            return falha_;
        }
        return platform::Resultado::feito();
    };
    if (!iniciado_) {
        iniciado_ = true;
        if (Initialize) Initialize();
    }
    // These events come before abreDados so that they can still set the connection or the source.
    if (ReportStart) ReportStart();
    if (DataInitialize) DataInitialize();
    // lerLinha renews the names when the column count changes; another source with the same count
    // would otherwise keep the old ones.
    nomesLinha_.clear();
    if (!abreDados()) return termina(false);
    preparaSumarios();

    QHash<QString, QVariant> linha;
    bool ha = lerLinha(linha);
    if (!ha && NoData) NoData();
    novaPagina();
    aCorrer_ = true;
    std::vector<QString> chaves(grupos_.size());
    bool primeira = true;
    while (ha && !falhou_) {
        // quebra is the outermost group that changed. With two groups, a change in the inner one
        // gives 1 and reopens only that; a change in the outer gives 0 and reopens both. No change
        // gives the group count, so neither loop below runs.
        int quebra = primeira ? 0 : int(grupos_.size());
        for (size_t g = 0; g < grupos_.size() && !primeira; ++g)
            if (chave(linha, int(g)) != chaves[g]) {
                quebra = int(g);
                break;
            }
        // Footers of the groups that end, innermost first, still on the previous row.
        if (!primeira)
            for (int g = int(grupos_.size()) - 1; g >= quebra && !falhou_; --g) {
                coloca(*grupos_[size_t(g)].second);
                // Closed after its footer, so a footer that moves to a new page still gets the
                // group's repeated header above it.
                gruposAbertos_[size_t(g)] = false;
            }
        // From here the new row is current. The old row's table goes back to lerLinha for reuse.
        campos_.swap(linha);
        // After the footers have printed the old sums and before acumula adds the new row.
        if (quebra < int(grupos_.size())) zeraGrupo(quebra);
        for (size_t g = size_t(quebra); g < grupos_.size() && !falhou_; ++g) {
            chaves[g] = chave(campos_, int(g));
            coloca(*grupos_[g].first);
            // Marked open after its header is placed, or a page break within that header would
            // repeat it.
            gruposAbertos_[g] = true;
        }
        // Before the detail is placed, so running sums include its own row.
        acumula(false);
        paginaPorSomar_ = true; // once the row has its page (coloca)
        coloca(*detalhe_);
        if (paginaPorSomar_) acumula(true); // a detail that printed nothing still counts
        paginaPorSomar_ = false;
        ++linhaDados_;
        primeira = false;
        ha = lerLinha(linha);
    }
    if (!primeira)
        for (int g = int(grupos_.size()) - 1; g >= 0 && !falhou_; --g) {
            coloca(*grupos_[size_t(g)].second);
            gruposAbertos_[size_t(g)] = false;
        }
    coloca(*rodRel_);
    if (!falhou_) {
        // The last page needs its footer too, and must be stored while the compressor still
        // exists: termina releases it.
        fechaPagina();
        guardaAtual();
    }
    if (falhou_) return termina(false);
    if (ReportEnd) ReportEnd();
    return termina(true);
}

} // namespace report
