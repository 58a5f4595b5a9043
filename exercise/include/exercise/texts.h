// SPDX-License-Identifier: MIT
// The fixed texts of the exercise, UTF-8 encoded, exactly as the pupil reads them.
// Index i ties relationship kind i, its example and its definition together:
// 0 one-to-one, 1 one-to-many, 2 many-to-many.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace exercise {

inline constexpr std::size_t kKindCount = 3;

// Captions of the option buttons, in index order.
inline constexpr std::array<std::string_view, kKindCount> kRelationKinds {
    "едно към едно",
    "едно към много",
    "много към много",
};

// Captions of the check boxes; example i illustrates kind i.
inline constexpr std::array<std::string_view, kKindCount> kExamples {
    "среща на 4 очи",
    "оратор на митинг",
    "атака във футбол",
};

// Definition i is shown after a right answer for kind i. The spacing around
// the quotation marks and the trailing blanks are part of the texts.
inline constexpr std::array<std::string_view, kKindCount> kDefinitions {
    "Отношение от вида „едно към едно“между две таблици съществува, когато всеки запис от една таблица е свързан с най-много един запис от втора таблица, както и всеки запис от втората таблица е свързан най-много с един запис от първата таблица. ",
    "Отношение от вида  „едно към много“ между две таблици съществува, когато един запис от първата таблица (родителска) може да бъде свързан с много записи от втората таблица (дъщерна), но запис от дъщерната таблица може да бъде свързан само с един запис от родителската таблица. ",
    "Отношение от вида „много към много“ съществува, когато един запис от първата таблица може да се свърже с много на брой записи от втората таблица, а един запис от втората може да се свърже с много на брой записи от първата таблица.",
};

// Shown in the text box when the window opens: eight lines, each ended by CR LF.
inline constexpr std::string_view kTaskStatement
    = "В дадена релационна база данни възможните отношения между записи в две таблици са:\r\n"
      "а) едно към едно - означение 1:1,\r\n"
      "б) едно към много - означение 1:N;\r\n"
      "в) много към много - означение M:N).\r\n"
      "Да се състави проект реализиращ междупредметна връзка ИТ и Информатика. Темата на проекта е видове връзки в релационна база данни.\r\n"
      "В проекта да са изброени (в азбучен ред) вида възможни отношения между записи от две таблици като радиобутони и пример за всяко от тях (в азбучен ред) като опционални бутони.\r\n"
      "При правилно посочване на вид на отношение (радиобутон) и пример за него (опционален бутон) проектът да извежда определение (в текстово поле) за вида връзка.\r\n"
      "Ако посочения пример е грешен или са посочени едновременно няколко примера за отношение да се извежда съобщение за грешен избор.\r\n";

inline constexpr std::string_view kTitle = "Релационна база данни - вид връзка";
inline constexpr std::string_view kClearCaption = "Изчисти";
// The window caption is a web site address, two blanks, then this.
inline constexpr std::string_view kCaptionSuffix = "ИТ - видове релация в база данни";

inline constexpr std::string_view kVerdictRight = "Правилно!";
inline constexpr std::string_view kVerdictWrong = "Грешка!";

}  // namespace exercise
