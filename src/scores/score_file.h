#pragma once
// Score records, the list of all local records, and the scrambled score file nuscores.dat.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glimmet {

struct Scores {
    int64_t Score = 0;
    int64_t Timestamp = 0; // calendar seconds; larger is later
    int32_t Badges = 0;
    std::string Name;
    std::array<int32_t, 31> Best{}; // slots 1..30 are stored
    int32_t Level = 0;
    int32_t GameMode = 0; // negative -(mode + 1) for records of the online table
    int32_t GameFlags = 0;
    int32_t Quit = 0; // 1 when the game was quit from the pause menu

    // Ordering of the list: negative when this record is later than other, positive when earlier.
    int Compare(const Scores& other) const;
};

// Every local record, newest first; records with equal Timestamp keep the order they were added in.
extern std::vector<Scores> ScoreList;

extern std::string LoginName;
extern std::string LoginPassword;
extern std::string PlayerName;
inline const std::string BestSeparator = ";]*-\xA3?X51oA2%"; // the pound sign is code 163

void SortRecords(std::vector<Scores>& list); // stable, newest first
void SortScores();                           // sorts ScoreList
void AddScore(const Scores& record);         // appends and sorts

// The record of a finished game while its player enters a name, so that a program ended meanwhile (a
// window close, SIGTERM) still keeps the game. Empty at other times.
extern std::optional<Scores> PendingScore;
// Adds the pending record, under the name as typed so far, to the list and clears it; nothing when no
// record is pending.
void AddPendingScore();

std::string RecordText(const Scores& record);
bool ParseRecordText(const std::string& text, Scores& record); // false when the text holds no record

// Whether LoadScores has run in this run of the program (whether or not the file existed).
extern bool ScoresLoaded;
// Set by LoadScores when nuscores.dat exists but cannot be read; SaveScores then leaves it alone, since
// writing this run's list would replace every record it never read.
extern bool ScoreFileUnreadable;
void InitializeScores(); // an empty list, not yet loaded, no credentials, the name "Player", none pending

void LoadScores();
// LoadScores the first time only. The score list in memory is the truth once read: it holds the games
// of this run and has been pruned, and the file is written only at shutdown. Reading the file again on
// a display change would drop the new records and bring back the pruned ones.
void LoadScoresOnce();
bool SaveScores(); // false when the records could not be written (or the file was left unread)

} // namespace glimmet
