object ListsTestForm: TListsTestForm
  Left = 0
  Top = 0
  Caption = 'Lists'
  ClientHeight = 300
  ClientWidth = 420
  object ComboBox1: TComboBox
    Left = 8
    Top = 8
    Width = 65
    Height = 21
    ItemIndex = -1
    Text = 'OFF'
    Items.Strings = (
      'OFF'
      'ON')
  end
  object ComboBox2: TComboBox
    Left = 8
    Top = 40
    Width = 120
    Height = 21
    Style = csDropDownList
    ItemIndex = 2
    Items.Strings = (
      '9600'
      '19200'
      '38400')
  end
  object ListBox1: TListBox
    Left = 8
    Top = 72
    Width = 120
    Height = 80
    MultiSelect = True
    ItemIndex = 1
    Items.Strings = (
      'alpha'
      'beta'
      'gamma')
  end
  object MonthCalendar1: TMonthCalendar
    Left = 140
    Top = 8
    Width = 260
    Height = 200
    Date = 45300.000000000000000000
    WeekNumbers = True
  end
end
