// The names of the files the program writes in the working directory, each
// named here once.
#pragma once

#include <array>
#include <string_view>

inline constexpr char ReportFile[] = "MD.out";
// The run record: `argonmd < MD.answers` replays the session.
inline constexpr char AnswerRecordFile[] = "MD.answers";
inline constexpr char EmptyScaFile[] = "MD.sca";
inline constexpr char MeasurementLogFile[] = "MD.thermo";
inline constexpr char GrSampleFile[] = "g_r";
inline constexpr char SkSampleFile[] = "S_k";
inline constexpr char GrTableFile[] = "OUTPUT_g_r";
inline constexpr char SkTableFile[] = "OUTPUT_S_k";
inline constexpr char XmolFile[] = "MD.xmol";
inline constexpr char ExtxyzFile[] = "MD.extxyz";
inline constexpr char ProgramPotentialFile[] = "ProgramV_r";
inline constexpr char ExactPotentialFile[] = "ExactV_r";
inline constexpr char ProgramForceFile[] = "ProgramF_r";
inline constexpr char ExactForceFile[] = "ExactF_r";

// The files written whole, each replaced by renaming a temporary over it.
inline constexpr std::array<std::string_view, 7> FilesReplacedWhole = {
    AnswerRecordFile,     GrTableFile,       SkTableFile,    ProgramPotentialFile,
    ExactPotentialFile,   ProgramForceFile,  ExactForceFile};
