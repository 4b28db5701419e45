#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace db {
class Connection;
}

// One column of a listing's layout grid: the carriers of one element (a section or an object).
// Every text is kept as stored; the views decide what it means.
struct ColunaGrelhaListagem {
    QString Key;
    QString Caption;
    QString DefaultValue;     // "" when absent
    int Width = 0;
    bool Visible = true;
    QString Format;
    int TextAlignment = 0;
    int SegundoAlinhamento = 0;
    bool SegundoLogico = false;
    QString TextoSeccao;      // decimal text
    QString TextoFlags;       // the element's flag text
    QString TextoNome;
    QString TextoTotais;      // decimal text
    QString PrefixoGrupo;     // the dimension text (top, left, width, height)
    QString Descricao;        // a field's script, a group's column
    bool operator==(const ColunaGrelhaListagem&) const = default;
};

// One format style (F<n>, or ICON, LOGO, IMAGEM). Colours 0x00BBGGRR; the picture as the
// bytes of an image file (PNG), empty when none.
struct EstiloGrelhaListagem {
    QString Key;
    quint32 BackColor = 0x00FFFFFFu;
    quint32 ForeColor = 0;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
    double FontSize = 8.25;
    QString FontName = QStringLiteral("DejaVu Sans");
    int FontCharset = 0;
    QByteArray Picture;
    bool operator==(const EstiloGrelhaListagem&) const = default;
};

// The hidden layout grid of a listing: what the layout string (ConfListagem of Listagens)
// carries, as a plain model. Columns keep their order (E1..E11 the sections, then the objects);
// the two lists of three print texts hold the header (cls2004ListaProp), TextoAlerta its alert
// query. LayoutTexto() and CarregaLayout() write and read the stored string; everything
// survives a save and a load.
//
// Layout text: a first line "KRAVELO-LISTAGEM 1", then one line a record, tab-separated:
// "G" name=value ... for the grid, "C" <key> name=value ... for a column, "S" <key> ... for a
// style. In values backslash, tab, CR and LF are written \\ \t \r \n; a picture as base64.
class GrelhaListagem {
public:
    std::array<QString, 3> TextosA; // string list A, entries 1..3
    std::array<QString, 3> TextosB; // string list B, entries 1..3
    QString TextoAlerta;

    int NumeroColunas() const { return int(colunas_.size()); }
    // Found with case ignored. A record's Key is never changed through what these give.
    ColunaGrelhaListagem* Coluna(const QString& key);
    const ColunaGrelhaListagem* Coluna(const QString& key) const;
    ColunaGrelhaListagem& ColunaIndice(int i) { return colunas_[size_t(i)]; }
    const ColunaGrelhaListagem& ColunaIndice(int i) const { return colunas_[size_t(i)]; }
    int NumeroEstilos() const { return int(estilos_.size()); }
    const EstiloGrelhaListagem& EstiloIndice(int i) const { return estilos_[size_t(i)]; }
    // Adds a column with that key (caption the key too); nullptr when the key is taken.
    ColunaGrelhaListagem* AddColuna(const QString& key);
    EstiloGrelhaListagem* Estilo(const QString& key);
    const EstiloGrelhaListagem* Estilo(const QString& key) const;
    EstiloGrelhaListagem* AddEstilo(const QString& key);
    void Limpar();

    QString LayoutTexto() const;
    // A refusal with the reason, and the grid left as it was, when the text is not a listing
    // layout, a record does not read or the text holds more than MaximoRegistos columns and styles.
    platform::Resultado CarregaLayout(const QString& texto);
    static constexpr int MaximoRegistos = 10000;

    bool operator==(const GrelhaListagem&) const = default;

private:
    std::vector<ColunaGrelhaListagem> colunas_;
    std::vector<EstiloGrelhaListagem> estilos_;
    // Position of each key, folded: keys are found with case ignored, in constant time.
    QHash<QString, size_t> indiceColunas_, indiceEstilos_;
};

// The layout string of listing `numero` from table Listagens, trimmed; a refusal when there is
// no such row, the engine's failure when the read fails.
platform::ResultadoDe<QString> LerConfListagem(db::Connection& cn, qint32 numero);
// Writes the layout string back into the row of that number (editors and the demo's tools).
platform::Resultado GravarConfListagem(db::Connection& cn, qint32 numero, const QString& layout);
