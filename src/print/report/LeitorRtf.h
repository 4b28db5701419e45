#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// RTF in and out of a QTextDocument, for the rich-text control and the RTF export.
//
// Read: the subset word processors write. Fonts, sizes, bold, italic, underline, strike-out,
// super/subscript, text and background colours; paragraph alignment, indents, spacing before
// and after, tab stops (left, centre, right, decimal); line breaks, tabs and the usual special
// characters; simple tables (\trowd ... \cellx ... \cell ... \row, merged cells) as QTextTable;
// line spacing (\sl) and page breaks; PNG and JPEG pictures as image resources of doc (a
// metafile or a picture that does not decode is left out, the text still read). Text comes
// through the document's code page (\ansicpg, Windows-1252 when none, or a font's \fcharset),
// \uN with its \ucN fallback skipped. Font table, colour table, style sheet, document
// information, headers, footers, footnotes, fields' instructions and every \* destination
// are read past. Adjacent text of the same format is one run, so "[!NOME]" stays whole in one
// run whatever revision marks a word processor put inside it.
// Lengths (indents, spacing, tab stops, column widths, picture sizes) are in points (a twip
// is 1/20 pt).
//
// A file that cannot be read leaves doc empty and gives ok = false with erro naming the file
// and the reason: missing or unreadable file, empty or not RTF, unbalanced or truncated
// (a group left open, a \'hh or \bin cut short), nesting deeper than 200 groups, a file over
// 32 MiB, more than 256 cells in a row or 100000 paragraphs and cells in all. Never a partly read document. The message reads
// "O ficheiro RTF <ficheiro> não pode ser lido: <motivo>" ("O texto RTF ..." for LerRtfTexto).
namespace report {

struct ResultadoRtf {
    bool ok = false;
    QString erro;
};

ResultadoRtf LerRtf(const QString& ficheiro, QTextDocument& doc);
ResultadoRtf LerRtfTexto(const QByteArray& rtf, QTextDocument& doc);

// Writes doc as RTF (Windows-1252 with \u for the rest, pictures as PNG): what LerRtfTexto
// reads back to the same text, paragraph and character formats, tables and pictures.
QByteArray EscreverRtf(const QTextDocument& doc);

} // namespace report
