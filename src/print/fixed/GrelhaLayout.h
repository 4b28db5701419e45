#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The layout grid an older print-layout editor keeps its elements in: one column and one
// format style per element, found by key. Only what the element record stores is held: the
// column's texts, alignments and flags, and the style's colours and font. Keys are unique;
// adding a key that exists throws VbError 35602, as the grid did.
class GrelhaLayout {
public:
    struct Coluna {
        QString Key, Caption, DataField, Format, GroupFormat, GroupPrompt, EmptyGroupCaption, ToolTipText, Tag1, Tag2;
        QVariant DefaultValue;
        qint16 HeaderAlignment = 0, TextAlignment = 0;
        bool Visible = true, Selectable = false;
    };
    struct Estilo {
        QString Key;
        QColor BackColor = Qt::white, ForeColor = Qt::black;
        QFont Font;
        int Charset = 0;
    };

    Coluna& AddColuna(const QString& key);
    Estilo& AddEstilo(const QString& key);
    // Throws VbError 35601 (element not found) when no column or style has the key.
    Coluna& ColunaDe(const QString& key);
    Estilo& EstiloDe(const QString& key);
    int Colunas() const { return int(colunas_.size()); }

private:
    std::vector<std::unique_ptr<Coluna>> colunas_;
    std::vector<std::unique_ptr<Estilo>> estilos_;
};
