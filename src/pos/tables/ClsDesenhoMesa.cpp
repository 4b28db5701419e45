/*
 * Holds a table plan in memory, edits it and turns it into plan-file text and back. Pages and
 * tables sit in two vectors with counts of their own; a count may be lower than its vector's size,
 * so the methods that add entries cut the vector to the count first. A table points to its page by
 * number, which is why inserting or deleting a page renumbers tables. Texto writes each page
 * followed by its tables, and Lerdados depends on that order, since a table line names no page.
 */
#include "pos/tables/ClsDesenhoMesa.h"

#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/Val.h"

#include <QDateTime>
#include <QFileInfo>

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kMaximo = 32767; // the 16-bit counts of pages and tables

// A number at the start of a value; a value too large for a float is a damaged file.
float numero(const QString& texto)
{
    const double v = platform::Val(texto);
    // Checked before the narrowing below, because converting a double beyond float's range is
    // undefined. Lerdados catches the exception and drops the half-read plan.
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        throw std::runtime_error("Número fora dos limites: " + texto.left(40).toStdString());
    return float(v);
}

// Rounded down, in exactly ten characters. The slot holds 0 to 9999999999; a table dragged past
// the left or top edge is written with a sign ("-000000090") so it reads back where it was.
QString dez(float v)
{
    // Floor moves negatives away from zero: 149.7 gives "0000000149", -0.5 gives "-000000001". The
    // clamps hold the width at ten, which the fixed columns of the MESA line need.
    double d = std::floor(double(v));
    if (d >= 0) return QStringLiteral("%1").arg(qint64(std::min(d, 9999999999.0)), 10, 10, QLatin1Char('0'));
    d = std::max(d, -999999999.0);
    return u'-' + QStringLiteral("%1").arg(qint64(-d), 9, 10, QLatin1Char('0'));
}

} // namespace

ClsDesenhoMesa::ClsDesenhoMesa() { LimparDados(); }

void ClsDesenhoMesa::LimparDados()
{
    pags_.clear();
    tabs_.clear();
    paginas_ = mesas_ = 0;
}

QString ClsDesenhoMesa::PaginaDesignacao(int p) const { const Pagina* g = pag(p); return g ? g->designacao : QString(); }
void ClsDesenhoMesa::setPaginaDesignacao(int p, const QString& v) { if (Pagina* g = pag(p)) g->designacao = v; }
QString ClsDesenhoMesa::PaginaImagem(int p) const { const Pagina* g = pag(p); return g ? g->imagem : QString(); }
void ClsDesenhoMesa::setPaginaImagem(int p, const QString& v) { if (Pagina* g = pag(p)) g->imagem = v; }

bool ClsDesenhoMesa::MesaStatus(int i) const { const Mesa* m = mesa(i); return m && m->status; }
// A table set to false keeps its number and is still counted, but Texto leaves it out and the next
// DelPagina removes it, whatever its page.
void ClsDesenhoMesa::setMesaStatus(int i, bool v) { if (Mesa* m = mesa(i)) m->status = v; }
QString ClsDesenhoMesa::MesaCodigo(int i) const { const Mesa* m = mesa(i); return m ? m->codigo : QString(); }
void ClsDesenhoMesa::setMesaCodigo(int i, const QString& v) { if (Mesa* m = mesa(i)) m->codigo = v; }
float ClsDesenhoMesa::MesaEsquerda(int i) const { const Mesa* m = mesa(i); return m ? m->esquerda : 0.f; }
void ClsDesenhoMesa::setMesaEsquerda(int i, float v) { if (Mesa* m = mesa(i)) m->esquerda = v; }
float ClsDesenhoMesa::MesaTopo(int i) const { const Mesa* m = mesa(i); return m ? m->topo : 0.f; }
void ClsDesenhoMesa::setMesaTopo(int i, float v) { if (Mesa* m = mesa(i)) m->topo = v; }
float ClsDesenhoMesa::MesaLargura(int i) const { const Mesa* m = mesa(i); return m ? m->largura : 0.f; }
void ClsDesenhoMesa::setMesaLargura(int i, float v) { if (Mesa* m = mesa(i)) m->largura = v; }
float ClsDesenhoMesa::MesaAltura(int i) const { const Mesa* m = mesa(i); return m ? m->altura : 0.f; }
void ClsDesenhoMesa::setMesaAltura(int i, float v) { if (Mesa* m = mesa(i)) m->altura = v; }
int16_t ClsDesenhoMesa::MesaPagina(int i) const { const Mesa* m = mesa(i); return m ? m->pagina : int16_t(0); }
void ClsDesenhoMesa::setMesaPagina(int i, int16_t v) { if (Mesa* m = mesa(i)) m->pagina = v; }

// Returns the new page's number, or at the limit the unchanged count, with nothing added.
int16_t ClsDesenhoMesa::AddPagina(const QString& nome)
{
    if (paginas_ >= kMaximo) return paginas_;
    // setPaginas can lower the count without touching the vector. Without this cut the new number
    // would point at a leftover page instead of the one added.
    pags_.resize(size_t(paginas_));
    pags_.push_back({nome, {}});
    return ++paginas_;
}

// Puts the new page before page p, which must exist, so this cannot append. Inserting at 2 turns
// the old page 2 into 3 and moves its tables along.
int16_t ClsDesenhoMesa::InsPagina(int p, const QString& nome)
{
    if (p < 1 || p > paginas_ || paginas_ >= kMaximo) return 0;
    pags_.resize(size_t(paginas_));
    pags_.insert(pags_.begin() + (p - 1), Pagina{nome, {}});
    ++paginas_;
    for (int i = 0; i < mesas_; ++i)
        if (tabs_[size_t(i)].pagina >= p) ++tabs_[size_t(i)].pagina;
    return 0;
}

// Removes a page with its tables and closes the gap: with three pages, deleting 2 drops its tables
// and puts those of page 3 on page 2. Table numbers can shift as well, so indexes taken earlier
// may no longer fit.
void ClsDesenhoMesa::DelPagina(int p)
{
    if (p < 1 || p > paginas_) return;
    for (int i = 0; i < mesas_; ++i) {
        Mesa& m = tabs_[size_t(i)];
        if (m.pagina == p) m.status = false;
        else if (m.pagina > p) --m.pagina;
    }
    pags_.erase(pags_.begin() + (p - 1));
    --paginas_;
    CompactarMesas();
}

int16_t ClsDesenhoMesa::AddMesa(int16_t pagina, const QString& codigo, float esquerda, float topo, float largura,
                                float altura, bool status)
{
    if (mesas_ >= kMaximo) return mesas_;
    tabs_.resize(size_t(mesas_));
    tabs_.push_back({codigo, esquerda, topo, largura, altura, pagina, status});
    return ++mesas_;
}

void ClsDesenhoMesa::CompactarMesas()
{
    // Tables above the count go first, or the new count, taken from the vector's size, would bring
    // them back.
    tabs_.resize(size_t(mesas_));
    std::erase_if(tabs_, [](const Mesa& m) { return !m.status; });
    mesas_ = int16_t(tabs_.size());
}

// Stretches each axis on its own: with RefWidth 12000 and largura 6000, a table at 3000 and 1000
// wide moves to 1500 and becomes 500 wide. The references stay unchanged, so a second call would
// scale again.
void ClsDesenhoMesa::EscalarMesas(float largura, float altura)
{
    if (!(RefWidth > 0 && RefHeight > 0)) return;
    const float fx = largura / RefWidth, fy = altura / RefHeight;
    for (Mesa& m : tabs_) {
        m.esquerda *= fx;
        m.largura *= fx;
        m.topo *= fy;
        m.altura *= fy;
    }
}

QByteArray ClsDesenhoMesa::Texto() const
{
    QStringList l;
    const QDateTime agora = QDateTime::currentDateTime();
    l << QStringLiteral("# FICHEIRO DE PÁGINAS DE MESAS")
      << QStringLiteral("# DORVAMELIX (%1)-(%2)").arg(platform::Format(agora.date(), QStringLiteral("Short Date")),
                                                      agora.time().toString(QStringLiteral("HH:mm:ss")))
      << QStringLiteral("# =============================") << QStringLiteral("LARG=") + dez(RefWidth)
      << QStringLiteral("ALT=") + dez(RefHeight);
    for (int p = 1; p <= paginas_; ++p) {
        l << QStringLiteral("PAG=") + pags_[size_t(p - 1)].designacao << QStringLiteral("IMG=") + pags_[size_t(p - 1)].imagem;
        for (int i = 0; i < mesas_; ++i) {
            const Mesa& m = tabs_[size_t(i)];
            if (m.pagina != p || !m.status) continue;
            // Four ten-character numbers and four bars fill 44 characters, so the code starts at
            // position 44. One arg call with all five values fills the places in a single pass, so
            // a code containing %1 is written as it is.
            l << QStringLiteral("MESA=%1|%2|%3|%4|%5").arg(dez(m.esquerda), dez(m.topo), dez(m.largura), dez(m.altura), m.codigo);
        }
    }
    QByteArray bytes;
    for (const QString& s : l) bytes += platform::TextFile::encode(s) + "\r\n";
    return bytes;
}

platform::Resultado ClsDesenhoMesa::EscreverDados()
{
    QString erro;
    if (platform::writeFile(Ficheiro, Texto(), &erro)) return {};
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Falha ao gravar ficheiro ") + Ficheiro, erro);
}

platform::Resultado ClsDesenhoMesa::Lerdados(float largura, float altura)
{
    auto falha = [&](const QString& porque) {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Falha ao ler ficheiro ") + Ficheiro, porque);
    };
    QString erro;
    // A missing file is created empty and so ends in the refusal for a plan without pages, not in
    // a read failure.
    if (!QFileInfo::exists(Ficheiro) && !platform::writeFile(Ficheiro, {}, &erro)) return falha(erro);
    const std::optional<QByteArray> bytes = platform::readFile(Ficheiro, platform::limits::settings, &erro);
    if (!bytes) return falha(erro);
    if (bytes->contains('\0')) return falha(QStringLiteral("o ficheiro não é um ficheiro de texto"));

    // Read into a fresh plan; the one held is replaced only by a file read to its end.
    ClsDesenhoMesa novo;
    novo.Ficheiro = Ficheiro;
    novo.RefWidth = RefWidth;
    novo.RefHeight = RefHeight;
    try {
        QString texto = platform::TextFile::decode(*bytes);
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        bool temPagina = false;
        for (const QString& linha : texto.split(u'\n')) {
            if (linha.size() < 4) continue;
            const int igual = linha.indexOf(u'=');
            if (igual < 3) continue;
            const QString chave = linha.left(igual).toUpper();
            const QString valor = linha.mid(igual + 1).trimmed();
            if (chave == u"LARG") {
                novo.RefWidth = numero(valor);
            } else if (chave == u"ALT") {
                novo.RefHeight = numero(valor);
            } else if (chave == u"PAG") {
                // At the limit AddPagina would add nothing, and the tables that follow would land
                // on the last page held, so the read fails here instead.
                if (novo.paginas_ >= kMaximo) throw std::runtime_error("Mais de 32767 páginas");
                novo.AddPagina(valor.isEmpty() ? QStringLiteral("SEM NOME DEFENIDO") : valor);
                temPagina = true;
            } else if (chave == u"IMG") {
                if (temPagina) novo.pags_.back().imagem = valor;
            } else if (chave == u"MESA") {
                // A table with an empty code has exactly 44 characters, last bar included, and is
                // accepted. Shorter values, and tables before the first PAG line, are passed over.
                if (!temPagina || valor.size() < 44) continue;
                if (novo.mesas_ >= kMaximo) throw std::runtime_error("Mais de 32767 mesas");
                novo.AddMesa(novo.paginas_, valor.mid(44).trimmed(), numero(valor.mid(0, 10)), numero(valor.mid(11, 10)),
                             numero(valor.mid(22, 10)), numero(valor.mid(33, 10)), true);
            }
        }
    } catch (const std::exception& e) {
        return falha(QString::fromStdString(e.what()));
    }
    pags_ = std::move(novo.pags_);
    tabs_ = std::move(novo.tabs_);
    paginas_ = novo.paginas_;
    mesas_ = novo.mesas_;
    RefWidth = novo.RefWidth;
    RefHeight = novo.RefHeight;
    if (paginas_ == 0) return platform::Resultado::recusada(QStringLiteral("Não existem páginas de Mesas Configuradas."));
    // Needs the reference size read from the file, so it must follow the assignments above.
    if (largura > 0 && altura > 0) EscalarMesas(largura, altura);
    return {};
}
