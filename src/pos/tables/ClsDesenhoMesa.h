#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>
#include <vector>

// A table plan: pages (a name and an optional background picture) and, over all pages, the
// tables laid on them as rectangles in plan units (twips of the drawing area the plan was
// laid out on, RefWidth by RefHeight). Kept in the plan file CFGPAG (Windows-1252, CR LF).
//
// Pages and tables are numbered from 1. Reads outside the lists give "", 0 or false; writes
// outside them do nothing. Lerdados reads the whole file before it replaces anything: a file
// that cannot be read, or that is damaged (numbers out of range, more than 32767 pages or
// tables, binary contents), leaves the plan held as it was and says why.
// EscreverDados writes the whole file beside the old one and puts it in its place at the end,
// so a failed write leaves the previous plan whole. UI thread only.
class ClsDesenhoMesa {
public:
    ClsDesenhoMesa();

    QString Ficheiro = QStringLiteral("CFGPAG.TXT");
    float RefWidth = 0;
    float RefHeight = 0;

    int16_t Paginas() const { return paginas_; }
    void setPaginas(int16_t n) { paginas_ = clampCount(n, pags_.size()); }
    int16_t Mesas() const { return mesas_; }
    void setMesas(int16_t n) { mesas_ = clampCount(n, tabs_.size()); }

    QString PaginaDesignacao(int p) const;
    void setPaginaDesignacao(int p, const QString& v);
    QString PaginaImagem(int p) const;
    void setPaginaImagem(int p, const QString& v);

    bool MesaStatus(int i) const;
    void setMesaStatus(int i, bool v);
    QString MesaCodigo(int i) const;
    void setMesaCodigo(int i, const QString& v);
    float MesaEsquerda(int i) const;
    void setMesaEsquerda(int i, float v);
    float MesaTopo(int i) const;
    void setMesaTopo(int i, float v);
    float MesaLargura(int i) const;
    void setMesaLargura(int i, float v);
    float MesaAltura(int i) const;
    void setMesaAltura(int i, float v);
    int16_t MesaPagina(int i) const;
    void setMesaPagina(int i, int16_t v);

    int16_t AddPagina(const QString& nome);
    int16_t InsPagina(int p, const QString& nome); // always 0
    void DelPagina(int p);
    int16_t AddMesa(int16_t pagina, const QString& codigo, float esquerda, float topo, float largura, float altura,
                    bool status);

    // The whole plan into Ficheiro, or the file left as it was and the system's reason apart.
    platform::Resultado EscreverDados();
    // Replaces the plan by the file's contents (an empty file is created when none exists).
    // A file read without a page is refused (the plan is then empty); a file that cannot be
    // read or is damaged fails with the reason apart. Width and height above 0 scale the
    // tables from RefWidth x RefHeight to that size.
    platform::Resultado Lerdados(float largura, float altura);

    // The bytes EscreverDados writes (for a given moment of writing).
    QByteArray Texto() const;

private:
    struct Pagina {
        QString designacao, imagem;
    };
    struct Mesa {
        QString codigo;
        float esquerda = 0, topo = 0, largura = 0, altura = 0;
        int16_t pagina = 0;
        bool status = true;
    };
    static int16_t clampCount(int16_t n, size_t held) { return n < 0 ? int16_t(0) : n > int16_t(held) ? int16_t(held) : n; }
    Pagina* pag(int p) { return p >= 1 && p <= paginas_ ? &pags_[size_t(p - 1)] : nullptr; }
    const Pagina* pag(int p) const { return p >= 1 && p <= paginas_ ? &pags_[size_t(p - 1)] : nullptr; }
    Mesa* mesa(int i) { return i >= 1 && i <= mesas_ ? &tabs_[size_t(i - 1)] : nullptr; }
    const Mesa* mesa(int i) const { return i >= 1 && i <= mesas_ ? &tabs_[size_t(i - 1)] : nullptr; }
    void LimparDados();
    void CompactarMesas();
    void EscalarMesas(float largura, float altura);

    std::vector<Pagina> pags_;
    std::vector<Mesa> tabs_;
    int16_t paginas_ = 0, mesas_ = 0;
};
